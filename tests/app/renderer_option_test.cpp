// The --renderer option: taken out of the argument vector before the toolkit sees it,
// the last one counting (its usage error is tested on the real program, in e2e).
#include "app/renderer_option.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct RendererCase {
  const char* name;
  std::vector<std::string> arguments;  // after argv[0]
  Renderer expected;
  std::vector<std::string> left;  // what the toolkit gets after argv[0]
};

TEST(RendererOptionTest, IsTakenOutAndTheLastOneCounts) {
  const RendererCase cases[] = {
      {"none", {}, Renderer::fixedFunction, {}},
      {"core", {"--renderer=core"}, Renderer::core, {}},
      {"among toolkit options",
       {"-geometry", "300x200", "--renderer=core", "-sync"},
       Renderer::core,
       {"-geometry", "300x200", "-sync"}},
      {"last counts", {"--renderer=core", "--renderer=fixed"}, Renderer::fixedFunction, {}},
      {"not ours", {"--rendererX"}, Renderer::fixedFunction, {"--rendererX"}},
  };
  for (const RendererCase& c : cases) {
    std::vector<std::string> storage = {"msaa-cube"};
    storage.insert(storage.end(), c.arguments.begin(), c.arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : storage) argv.push_back(argument.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(storage.size());

    EXPECT_EQ(takeRendererOption(argc, argv.data()), c.expected) << c.name;
    std::vector<std::string> left;
    for (int i = 1; i < argc; ++i) left.emplace_back(argv[static_cast<std::size_t>(i)]);
    EXPECT_EQ(left, c.left) << c.name;
    EXPECT_EQ(argv[static_cast<std::size_t>(argc)], nullptr) << c.name;
  }
}

}  // namespace
