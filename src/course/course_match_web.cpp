// The parts of a match course: where the opponent's ball starts, and the way-point web
// it follows (docs/course-format.md, "match").
#include "course/course_assembly.h"
#include "opponent/ai_web.h"

namespace golf::course_assembly {

// Emits the start position and one "AI Web" object whose children are the nodes of all areas. The
// ball's centre is placed its radius plus 0.02 above the floor, so it does not start inside it.
void Builder::BuildMatchWeb(json& children) {
  const MatchWeb& web = d_.match;
  const Vec3 enemy = d_.World(web.enemy);
  children.push_back(json{
      {"name", "Enemy Position"},
      {"position", V(Vec3(enemy.x, Y(d_.LevelAt(web.enemy)) + M::kBallRadius + 0.02f, enemy.z))}});

  json areas = json::array();
  json nodes = json::array();
  for (size_t a = 0; a < web.areas.size(); ++a) {
    const MatchArea& m = web.areas[a];
    const Vec3 p0 = d_.World(m.from), p1 = d_.World(m.to);
    const GridPoint mid{(m.from.col + m.to.col) / 2, (m.from.row + m.to.row) / 2};
    AiArea area;
    area._position = (p0 + p1) * 0.5f;
    area._scale = Vec3(std::abs(p1.x - p0.x), 1.f, std::abs(p1.z - p0.z));
    area._matrix = {m.columns, m.rows};
    area.NodesRadius = m.radius;
    // Nodes sit at the height of a resting ball's centre. This and the fields above must be set
    // before NodeMatrix is called, since the node positions come from the area.
    area.NodesHeight = Y(m.hasLevel ? m.level : d_.LevelAt(mid)) + M::kBallRadius;
    areas.push_back(eng::FieldCodec<AiArea>::Write(area, nullptr));
    const auto grid = area.NodeMatrix();
    for (size_t r = 0; r < grid.size(); ++r)
      for (size_t c = 0; c < grid[r].size(); ++c) {
        json targets = json::array();
        static const char* kWeights[] = {"Auto", "Min", "Low", "Mid", "High", "Max"};
        // Picks the links that leave this node; without one, the target list stays empty. Nodes
        // are siblings, so a target's path goes up one step and down by name, which also works for
        // nodes not yet written. The weight indexes the table and must be 0 to 5: 5 gives "Max".
        for (const MatchLink& l : web.links)
          if (l.from == MatchNodeId{int(a), int(r), int(c)})
            targets.push_back(json{{"node", "../" + AiNodeName(l.to.area, l.to.row, l.to.column)},
                                   {"weight", kWeights[l.weight]}});
        nodes.push_back(
            json{{"name", AiNodeName(int(a), int(r), int(c))},
                 {"layer", 2},  // "Ignore Raycast": presses on the ball pass through
                 {"position", V(grid[r][c])},
                 {"components",
                  json::array(
                      {json{{"type", "SphereCollider"}, {"radius", m.radius}, {"isTrigger", true}},
                       json{{"type", "AiNode"}, {"_targets", targets}}})}});
      }
  }
  children.push_back(
      json{{"name", "AI Web"},
           {"components", json::array({json{{"type", "AiWeb"}, {"_aiAreas", areas}}})},
           {"children", std::move(nodes)}});
}

}  // namespace golf::course_assembly
