// Setting measured sample positions against the reported ones: what counts as agreeing,
// and how the samples that do not are named.
#include "probe/sample_position_measurement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every coordinate is a multiple of 1/8, which a float holds exactly, so a case can sit right on
// the 1/16 limit without rounding.
const std::vector<SamplePosition> reported = {
    {0.375f, 0.125f}, {0.875f, 0.375f}, {0.125f, 0.625f}, {0.625f, 0.875f}};

struct AgreementCase {
  // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  // May be shorter than the reported list: with two entries, samples 2 and 3 count as differing.
  std::vector<SamplePosition> measured;
  std::vector<int> differing;
  const char* agreement;
};

class PositionAgreementTest : public ::testing::TestWithParam<AgreementCase> {};

// The limit holds per axis and includes its end: 0.875 to 0.8125 is exactly 1/16 and agrees, while
// 0.8046875 is 9/128 away and differs.
TEST_P(PositionAgreementTest, NamesTheSamplesFartherThanASixteenthOfAPixel) {
  SamplePositions positions;
  positions.samples = 4;
  positions.positions = reported;
  positions.measured = GetParam().measured;
  EXPECT_EQ(differingSamples(positions), GetParam().differing);
  EXPECT_EQ(positionAgreement(positions), GetParam().agreement);
}

// Works on a copy, so the shared positions stay intact; indices are unchecked and must be 0 to 3.
std::vector<SamplePosition> moved(std::vector<std::pair<int, SamplePosition>> changes) {
  std::vector<SamplePosition> positions = reported;
  for (const auto& [index, position] : changes) positions[index] = position;
  return positions;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PositionAgreementTest,
    ::testing::Values(
        AgreementCase{"Same", reported, {}, "agree within 1/16 pixel"},
        // A sixteenth each way is still within.
        AgreementCase{
            "ASixteenthOff", moved({{1, {0.8125f, 0.4375f}}}), {}, "agree within 1/16 pixel"},
        AgreementCase{
            "MoreThanASixteenthInX", moved({{1, {0.8046875f, 0.375f}}}), {1}, "sample 1 differs"},
        AgreementCase{"TwoInY",
                      moved({{0, {0.375f, 0.25f}}, {2, {0.125f, 0.5f}}}),
                      {0, 2},
                      "samples 0, 2 differ"},
        AgreementCase{
            "FewerMeasured", {{0.375f, 0.125f}, {0.875f, 0.375f}}, {2, 3}, "samples 2, 3 differ"},
        AgreementCase{"NoneMeasured", {}, {0, 1, 2, 3}, "not measured"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
