#pragma once
// The match courses' way-point webs, tried through the game's own physics:
//
//   --propose-links [N] [--course FILE] [--verbose] [--write]
//       plays match course N (all of them without N) headlessly and, from every node
//       of its web, strikes the opponent's ball as the opponent would with no error
//       of aim or force: first along each authored link (the check: every node has a
//       link, and every link is a strike that comes to rest at the node it leads to,
//       or holes), then along candidate links towards the nodes nearer the cup (the
//       proposal: the best strike from each node, as course-file "links" lines).
//       Prints both; exits 1 when a web fails the check. --write takes the failing
//       links out of the course file and gives every node left without a link the
//       proposed one. --course plays FILE in place of match course N (a course
//       being edited; --write then writes FILE).

#include <optional>

#include "runner/command_line.h"

namespace app {

std::optional<int> RunWebLinksTool(const golf::CommandLine& cl);

}  // namespace app
