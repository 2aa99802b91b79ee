#pragma once
// The in-app review service's client: ask for a review flow, then launch it. Both
// answer on the main thread; without a services server they fail at once with
// kErrorNoConnection.

#include <functional>
#include <string>

namespace eng::sdk {

struct ReviewResult {
  bool ok = false;
  int errorCode = 0;       // the service's code when !ok
  std::string reviewInfo;  // from a successful request, handed to the launch
};

class ReviewService {
 public:
  static constexpr int kErrorNoConnection = -1;
  static constexpr int kErrorBadAnswer = -2;
  using Callback = std::function<void(const ReviewResult&)>;

  static void RequestReviewFlow(Callback done);
  static void LaunchReviewFlow(const std::string& reviewInfo, Callback done);
};

}  // namespace eng::sdk
