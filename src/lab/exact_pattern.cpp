// Clipping a triangle against a pixel's square (Sutherland-Hodgman, one edge of the square
// at a time) and point sampling it by its edges' functions.
#include "lab/exact_pattern.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "lab/edge_pattern.h"
#include "lab/srgb_transfer.h"

namespace {

struct Point {
  double x, y;
};

using Triangle = std::array<Point, 3>;

// At most 3 + 4 corners: each of the square's edges adds at most one.
struct Polygon {
  std::array<Point, 8> points{};
  int count = 0;
};

// The pattern's triangles in the image's pixels, moved by `offset`, counter-clockwise.
std::vector<Triangle> trianglesInPixels(int imageSize, PatternOffset offset = {}) {
  const std::vector<PatternPoint> points = edgePatternTriangles();
  const double half = imageSize / 2.0;
  std::vector<Triangle> triangles;
  // Three points make a triangle; stopping at index + 2 keeps one or two trailing points from
  // being read as part of one.
  for (std::size_t index = 0; index + 2 < points.size(); index += 3) {
    Triangle triangle;
    for (std::size_t corner = 0; corner < 3; ++corner) {
      const PatternPoint& point = points[index + corner];
      // Clip -1 to 1 becomes 0 to imageSize: at imageSize 16, x = 0.5 lands at 1.5 * 8 = 12. The
      // offset is added after the scaling because it is already in pixels.
      triangle[corner] = {(static_cast<double>(point.x) + 1.0) * half + offset.x,
                          (static_cast<double>(point.y) + 1.0) * half + offset.y};
    }
    triangles.push_back(triangle);
  }
  return triangles;
}

// The part of `polygon` on one side of the line x = value (`onX`) or y = value: below or
// left of it for `keepBelow`, else above or right.
Polygon clipped(const Polygon& polygon, bool onX, double value, bool keepBelow) {
  // An empty polygon skips the loop and comes back empty, so passes can be chained without checks
  // in between.
  Polygon out;
  const auto coordinate = [&](const Point& point) { return onX ? point.x : point.y; };
  const auto inside = [&](const Point& point) {
    return keepBelow ? coordinate(point) <= value : coordinate(point) >= value;
  };
  for (int index = 0; index < polygon.count; ++index) {
    const Point& current = polygon.points[index];
    const Point& next = polygon.points[(index + 1) % polygon.count];
    const bool currentInside = inside(current);
    // The corner goes out before the crossing that follows it, which keeps the corners in order
    // around the outline, as area needs.
    if (currentInside) out.points[out.count++] = current;
    if (currentInside != inside(next)) {
      // Reached only with the two ends on different sides, so their coordinates differ and the
      // divisor is not zero. From x = 2 to x = 6 cut at 3, t = (3 - 2) / (6 - 2) = 0.25.
      const double t = (value - coordinate(current)) / (coordinate(next) - coordinate(current));
      out.points[out.count++] = {current.x + t * (next.x - current.x),
                                 current.y + t * (next.y - current.y)};
    }
  }
  return out;
}

double area(const Polygon& polygon) {
  double twice = 0.0;
  for (int index = 0; index < polygon.count; ++index) {
    const Point& a = polygon.points[index];
    const Point& b = polygon.points[(index + 1) % polygon.count];
    twice += a.x * b.y - b.x * a.y;
  }
  return std::abs(twice) / 2.0;
}

double areaInPixel(const Triangle& triangle, int x, int y) {
  Polygon polygon;
  for (const Point& corner : triangle) polygon.points[polygon.count++] = corner;
  polygon = clipped(polygon, true, x, false);
  polygon = clipped(polygon, true, x + 1.0, true);
  polygon = clipped(polygon, false, y, false);
  polygon = clipped(polygon, false, y + 1.0, true);
  // Nothing is left of a triangle that misses the pixel, and one or two corners enclose no area.
  return polygon.count >= 3 ? area(polygon) : 0.0;
}

// The pixels a triangle's bounding box touches, clamped to the image.
struct Box {
  int left, bottom, right, top;  // inclusive
};

Box boxOf(const Triangle& triangle, int imageSize) {
  double left = triangle[0].x, right = left, bottom = triangle[0].y, top = bottom;
  for (const Point& corner : triangle) {
    left = std::min(left, corner.x);
    right = std::max(right, corner.x);
    bottom = std::min(bottom, corner.y);
    top = std::max(top, corner.y);
  }
  const auto clamp = [&](double value) {
    // A triangle wholly outside the image still gets border pixels here; their clipped area and
    // sample count are zero, so they add nothing. std::clamp needs imageSize to be at least 1.
    return std::clamp(static_cast<int>(std::floor(value)), 0, imageSize - 1);
  };
  return {clamp(left), clamp(bottom), clamp(right), clamp(top)};
}

// Positive on the left of a to b, which is inside for a counter-clockwise triangle.
double edgeFunction(const Point& a, const Point& b, const Point& p) {
  return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Counts on counter-clockwise corners: a clockwise triangle would hold no point. The strict tests
// leave out a point exactly on an edge, so a sample on an edge shared by two triangles is counted
// by neither.
bool inside(const Triangle& t, const Point& p) {
  return edgeFunction(t[0], t[1], p) > 0.0 && edgeFunction(t[1], t[2], p) > 0.0 &&
         edgeFunction(t[2], t[0], p) > 0.0;
}

}  // namespace

bool partlyCovered(double area) { return area > coverageEpsilon && area < 1.0 - coverageEpsilon; }

std::vector<double> exactPatternCoverage(int imageSize, PatternOffset offset) {
  std::vector<double> coverage(static_cast<std::size_t>(imageSize) * imageSize, 0.0);
  for (const Triangle& triangle : trianglesInPixels(imageSize, offset)) {
    const Box box = boxOf(triangle, imageSize);
    for (int y = box.bottom; y <= box.top; ++y) {
      for (int x = box.left; x <= box.right; ++x) {
        // Adds rather than assigns, since a pixel crossed by the border between two triangles gets
        // a part from each.
        coverage[static_cast<std::size_t>(y) * imageSize + x] += areaInPixel(triangle, x, y);
      }
    }
  }
  for (double& area : coverage) area = std::min(area, 1.0);
  return coverage;
}

std::vector<SampleOffset> sampleGrid(int k) {
  std::vector<SampleOffset> samples;
  for (int row = 0; row < k; ++row) {
    for (int column = 0; column < k; ++column) {
      // For k = 2 the offsets are 0.25 and 0.75 on each axis; for k = 1 the one sample is the
      // centre.
      samples.push_back({(column + 0.5) / k, (row + 0.5) / k});
    }
  }
  return samples;
}

std::vector<double> pointSampledCoverage(int imageSize, const std::vector<SampleOffset>& samples) {
  std::vector<double> coverage(static_cast<std::size_t>(imageSize) * imageSize, 0.0);
  if (samples.empty()) return coverage;
  const double share = 1.0 / static_cast<double>(samples.size());
  for (const Triangle& triangle : trianglesInPixels(imageSize)) {
    const Box box = boxOf(triangle, imageSize);
    for (int y = box.bottom; y <= box.top; ++y) {
      for (int x = box.left; x <= box.right; ++x) {
        double& pixel = coverage[static_cast<std::size_t>(y) * imageSize + x];
        for (const SampleOffset& sample : samples) {
          // Every sample inside adds an equal share: with 4 samples, 3 inside give 0.75.
          if (inside(triangle, {x + sample.x, y + sample.y})) pixel += share;
        }
      }
    }
  }
  return coverage;
}

std::vector<ReferencePixel> patternImage(const std::vector<double>& coverage,
                                         const std::vector<double>& exactCoverage,
                                         bool linearLight) {
  std::vector<ReferencePixel> image(coverage.size());
  for (std::size_t index = 0; index < coverage.size(); ++index) {
    // Shares such as 1/9 added nine times can miss 1 by rounding; the clamp keeps white in range
    // for the encoding.
    const double white = std::clamp(1.0 - coverage[index], 0.0, 1.0);
    const double value = linearLight ? srgbEncoded(white) : white;
    for (double& channel : image[index].rgb) channel = value;
    image[index].mixed = partlyCovered(exactCoverage[index]);
  }
  return image;
}

PredictionMismatch predictionMismatch(const std::uint8_t* pixels, std::size_t bytesPerPixel,
                                      const std::vector<ReferencePixel>& predicted, int imageSize) {
  PredictionMismatch mismatch;
  const auto count = static_cast<std::size_t>(imageSize) * imageSize;
  for (std::size_t index = 0; index < count; ++index) {
    int largest = 0;
    for (int channel = 0; channel < 3; ++channel) {
      // A predicted 0.5 is 127.5 steps and rounds to 128, so a drawn 127 is one step off: not
      // counted in pixelsOff, but still recorded in largestSteps.
      const long wanted = std::lround(predicted[index].rgb[channel] * 255.0);
      largest = std::max(
          largest, static_cast<int>(std::labs(pixels[index * bytesPerPixel + channel] - wanted)));
    }
    if (largest > 1) ++mismatch.pixelsOff;
    mismatch.largestSteps = std::max(mismatch.largestSteps, largest);
  }
  return mismatch;
}

double referenceDifference(const std::vector<ReferencePixel>& exact,
                           const std::vector<ReferencePixel>& other, bool linearLight) {
  double sum = 0.0;
  int count = 0;
  for (std::size_t index = 0; index < exact.size() && index < other.size(); ++index) {
    // Only the first reference's flag selects pixels, so swapping the arguments can change the
    // result.
    if (!exact[index].mixed) continue;
    for (int channel = 0; channel < 3; ++channel) {
      const double difference = comparedValue(exact[index].rgb[channel], linearLight) -
                                comparedValue(other[index].rgb[channel], linearLight);
      sum += difference * difference;
    }
    ++count;
  }
  // Three channels a pixel: one pixel off by 0.1 in each gives sqrt(0.03 / 3) = 0.1.
  return count > 0 ? std::sqrt(sum / (3.0 * count)) : 0.0;
}

// Must run before the first add: the arrays sized here bound add's loop, so without it frames
// would be counted but nothing measured.
void TemporalDeviation::start(int imageSize) {
  const auto count = static_cast<std::size_t>(imageSize) * imageSize;
  means_.assign(count * 3, 0.0);
  spreads_.assign(count * 3, 0.0);
  partial_.assign(count, false);
  frames_ = 0;
}

void TemporalDeviation::add(const std::uint8_t* pixels, std::size_t bytesPerPixel,
                            const std::vector<ReferencePixel>& exact, bool linearLight) {
  // Welford's running mean and sum of squared deviations: frames all alike add exactly 0.
  ++frames_;
  const double frames = frames_;
  for (std::size_t index = 0; index < partial_.size() && index < exact.size(); ++index) {
    // Once set, the flag stays until start. Errors are gathered for unflagged pixels too, so one
    // that turns partly covered late still has its whole history.
    if (exact[index].mixed) partial_[index] = true;
    for (std::size_t channel = 0; channel < 3; ++channel) {
      const double error = comparedValue(pixels[index * bytesPerPixel + channel], linearLight) -
                           comparedValue(exact[index].rgb[channel], linearLight);
      double& mean = means_[index * 3 + channel];
      // The mean has to move between the two factors of the product. Errors 0.1 then 0.3: the
      // first frame leaves mean 0.1 and spread 0; the second has before 0.2, moves the mean to 0.2
      // and adds 0.2 * 0.1 = 0.02.
      const double before = error - mean;
      mean += before / frames;
      spreads_[index * 3 + channel] += before * (error - mean);
    }
  }
}

double TemporalDeviation::mean() const {
  if (frames_ < 2) return 0.0;
  double total = 0.0;
  int pixels = 0;
  const double frames = frames_;
  for (std::size_t index = 0; index < partial_.size(); ++index) {
    if (!partial_[index]) continue;
    double deviations = 0.0;
    for (std::size_t channel = 0; channel < 3; ++channel) {
      // Divides by the number of frames, not one less: a spread of 0.02 over 2 frames gives
      // sqrt(0.01) = 0.1.
      deviations += std::sqrt(spreads_[index * 3 + channel] / frames);
    }
    total += deviations / 3.0;
    ++pixels;
  }
  return pixels > 0 ? total / pixels : 0.0;
}
