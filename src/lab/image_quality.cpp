// SSIM and LDR-FLIP, written from their papers, on doubles, with separable filters whose
// borders clamp (a tap beyond the image reads the nearest pixel of its edge).
//
// SSIM (Wang, Bovik, Sheikh and Simoncelli, "Image quality assessment: from error
// visibility to structural similarity", 2004, sections III-A and III-B): C1 = (K1 L)^2 and
// C2 = (K2 L)^2 with K1 0.01, K2 0.03, L 1 (luminance in 0 to 1); the 11 x 11 circular
// Gaussian window of sigma 1.5, normalised to sum 1; the mean (MSSIM) over the windows
// wholly inside the image, so no border is involved.
//
// LDR-FLIP (Andersson, Nilsson, Akenine-Moeller, Oskarsson, Astrom and Fairchild, "FLIP: A
// Difference Evaluator for Alternating Images", 2020). Its colour pipeline:
// - sRGB decoded, linear RGB to XYZ (sRGB primaries, D65), to the opponent space YCxCz
//   (Y = 116 Y/Yn - 16, Cx = 500 (X/Xn - Y/Yn), Cz = 200 (Y/Yn - Z/Zn)), the white being
//   the XYZ of RGB (1, 1, 1);
// - each channel filtered by its contrast sensitivity function, a sum of Gaussians in
//   frequency, a1 exp(-b1 f^2) + a2 exp(-b2 f^2) with f in cycles per degree, which in
//   space is a1 sqrt(pi / b1) exp(-pi^2 r^2 / b1) + a2 sqrt(pi / b2) exp(-pi^2 r^2 / b2),
//   r in degrees, normalised to sum 1. The paper's table of these constants: achromatic
//   (Y) a1 1, b1 0.0047; red-green (Cx) a1 1, b1 0.0053; blue-yellow (Cz) a1 34.1,
//   b1 0.04, a2 13.5, b2 0.025. All three filters reach three standard deviations of the
//   widest Gaussian, sqrt(b / (2 pi^2)) degrees;
// - back to linear RGB clamped to 0..1, to CIELAB (the same white), the Hunt adjustment
//   (a* and b* times 0.01 L*), the HyAB distance |dL*| + |(da*, db*)|;
// - compressed to the power q_c 0.7 and mapped with p_c 0.4 and p_t 0.95: below p_c of
//   the largest error linearly onto 0..p_t, the rest onto p_t..1, the largest error being
//   that of green (0, 1, 0) against blue (0, 0, 1).
// Its feature pipeline, on Y/Yn of the unfiltered image:
// - edges from the first and points from the second derivative of a Gaussian of sigma
//   0.5 w ppd pixels, w 0.082 degrees, three sigma wide; each derivative filter's positive
//   weights sum to 1 and its negative ones to -1; the magnitude of each response along x
//   and y;
// - dE_f = (max(edge magnitudes' difference, point magnitudes' difference) / sqrt 2)^q_f,
//   q_f 0.5.
// A pixel's error is dE_c^(1 - dE_f).
#include "lab/image_quality.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

constexpr double pi = 3.14159265358979323846;

using Plane = std::vector<double>;   // one value a pixel, rows as the image's
using Kernel = std::vector<double>;  // 2 r + 1 taps, centre at r
using Matrix = std::array<std::array<double, 3>, 3>;
using Triple = std::array<double, 3>;

struct Size {
  int width;
  int height;
  std::size_t pixels() const { return static_cast<std::size_t>(width) * height; }
};

double decodeSrgb(double encoded) {
  return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

Size checkedSize(const RgbImage& test, const RgbImage& reference, const char* measure) {
  const std::string name = measure;
  if (test.width != reference.width || test.height != reference.height) {
    throw std::invalid_argument(name + ": the images differ in size (" +
                                std::to_string(test.width) + " x " + std::to_string(test.height) +
                                " against " + std::to_string(reference.width) + " x " +
                                std::to_string(reference.height) + ")");
  }
  if (test.width <= 0 || test.height <= 0) {
    throw std::invalid_argument(name + ": the images are empty");
  }
  const Size size{test.width, test.height};
  for (const RgbImage* image : {&test, &reference}) {
    if (image->rgb.size() != size.pixels() * 3) {
      throw std::invalid_argument(name + ": a " + std::to_string(size.width) + " x " +
                                  std::to_string(size.height) + " image holds " +
                                  std::to_string(image->rgb.size()) + " values, not " +
                                  std::to_string(size.pixels() * 3));
    }
  }
  return size;
}

// One pass of a kernel along the rows or the columns, the borders clamped. Columns are
// summed a whole row at a time, so that memory is read in order.
void convolve(const Plane& in, Size size, const Kernel& kernel, bool alongRows, Plane& out) {
  const int radius = static_cast<int>(kernel.size() / 2);
  const int width = size.width;
  const int height = size.height;
  const auto row = [width](int y) { return static_cast<std::size_t>(y) * width; };
  out.assign(in.size(), 0.0);
  if (alongRows) {
    for (int y = 0; y < height; ++y) {
      const double* source = in.data() + row(y);
      double* target = out.data() + row(y);
      for (int x = 0; x < width; ++x) {
        double sum = 0.0;
        if (x >= radius && x + radius < width) {
          const double* window = source + (x - radius);
          for (std::size_t tap = 0; tap < kernel.size(); ++tap) sum += kernel[tap] * window[tap];
        } else {
          for (int tap = -radius; tap <= radius; ++tap) {
            sum += kernel[tap + radius] * source[std::clamp(x + tap, 0, width - 1)];
          }
        }
        target[x] = sum;
      }
    }
    return;
  }
  for (int y = 0; y < height; ++y) {
    double* target = out.data() + row(y);
    for (int tap = -radius; tap <= radius; ++tap) {
      const double weight = kernel[tap + radius];
      const double* source = in.data() + row(std::clamp(y + tap, 0, height - 1));
      for (int x = 0; x < width; ++x) target[x] += weight * source[x];
    }
  }
}

// The image filtered by rows with `alongX` and by columns with `alongY`.
Plane filtered(const Plane& in, Size size, const Kernel& alongX, const Kernel& alongY) {
  Plane rows;
  Plane both;
  convolve(in, size, alongX, true, rows);
  convolve(rows, size, alongY, false, both);
  return both;
}

Kernel gaussian(int radius, double sigma) {
  Kernel kernel;
  double sum = 0.0;
  for (int x = -radius; x <= radius; ++x) {
    kernel.push_back(std::exp(-x * x / (2.0 * sigma * sigma)));
    sum += kernel.back();
  }
  for (double& weight : kernel) weight /= sum;
  return kernel;
}

std::vector<double> luminance(const RgbImage& image) {
  std::vector<double> y(image.rgb.size() / 3);
  for (std::size_t pixel = 0; pixel < y.size(); ++pixel) {
    const double* rgb = &image.rgb[pixel * 3];
    y[pixel] =
        0.2126 * decodeSrgb(rgb[0]) + 0.7152 * decodeSrgb(rgb[1]) + 0.0722 * decodeSrgb(rgb[2]);
  }
  return y;
}

// --- FLIP's colour spaces ---

constexpr Matrix linearRgbToXyz = {{{0.4124564, 0.3575761, 0.1804375},
                                    {0.2126729, 0.7151522, 0.0721750},
                                    {0.0193339, 0.1191920, 0.9503041}}};

Triple times(const Matrix& m, const Triple& v) {
  Triple out{};
  for (int row = 0; row < 3; ++row) {
    out[row] = m[row][0] * v[0] + m[row][1] * v[1] + m[row][2] * v[2];
  }
  return out;
}

// The inverse by cofactors: the round trip of a flat colour comes back to the last bits.
Matrix inverse(const Matrix& m) {
  Matrix cofactors{};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      const int r0 = (row + 1) % 3;
      const int r1 = (row + 2) % 3;
      const int c0 = (column + 1) % 3;
      const int c1 = (column + 2) % 3;
      cofactors[column][row] = m[r0][c0] * m[r1][c1] - m[r0][c1] * m[r1][c0];
    }
  }
  const double determinant =
      m[0][0] * cofactors[0][0] + m[0][1] * cofactors[1][0] + m[0][2] * cofactors[2][0];
  for (auto& row : cofactors) {
    for (double& value : row) value /= determinant;
  }
  return cofactors;
}

const Matrix& xyzToLinearRgb() {
  static const Matrix matrix = inverse(linearRgbToXyz);
  return matrix;
}

const Triple& whiteXyz() {
  static const Triple white = times(linearRgbToXyz, {1.0, 1.0, 1.0});
  return white;
}

Triple xyzToYcxcz(const Triple& xyz) {
  const Triple& white = whiteXyz();
  const double x = xyz[0] / white[0];
  const double y = xyz[1] / white[1];
  const double z = xyz[2] / white[2];
  return {116.0 * y - 16.0, 500.0 * (x - y), 200.0 * (y - z)};
}

Triple ycxczToXyz(const Triple& ycxcz) {
  const Triple& white = whiteXyz();
  const double y = (ycxcz[0] + 16.0) / 116.0;
  const double x = ycxcz[1] / 500.0 + y;
  const double z = y - ycxcz[2] / 200.0;
  return {x * white[0], y * white[1], z * white[2]};
}

double labCurve(double t) {
  constexpr double delta = 6.0 / 29.0;
  return t > delta * delta * delta ? std::cbrt(t) : t / (3.0 * delta * delta) + 4.0 / 29.0;
}

// CIELAB with a* and b* scaled by 0.01 L*: colours look less saturated when darker.
Triple huntLab(const Triple& linearRgb) {
  const Triple xyz = times(linearRgbToXyz, linearRgb);
  const Triple& white = whiteXyz();
  const double fx = labCurve(xyz[0] / white[0]);
  const double fy = labCurve(xyz[1] / white[1]);
  const double fz = labCurve(xyz[2] / white[2]);
  const double lightness = 116.0 * fy - 16.0;
  return {lightness, 0.01 * lightness * 500.0 * (fx - fy), 0.01 * lightness * 200.0 * (fy - fz)};
}

double hyab(const Triple& a, const Triple& b) {
  return std::abs(a[0] - b[0]) + std::hypot(a[1] - b[1], a[2] - b[2]);
}

// --- FLIP's filters ---

struct CsfTerm {
  double a;
  double b;
};

// A channel's filter as separable terms: weight * kernel(x) * kernel(y) each.
struct SeparableTerm {
  double weight;
  Kernel kernel;
};

std::vector<SeparableTerm> csfFilter(std::initializer_list<CsfTerm> terms, int radius,
                                     double pixelsPerDegree) {
  std::vector<SeparableTerm> filter;
  double total = 0.0;
  for (const CsfTerm& term : terms) {
    SeparableTerm separable{term.a * std::sqrt(pi / term.b), {}};
    double sum = 0.0;
    for (int x = -radius; x <= radius; ++x) {
      const double degrees = x / pixelsPerDegree;
      separable.kernel.push_back(std::exp(-pi * pi * degrees * degrees / term.b));
      sum += separable.kernel.back();
    }
    total += separable.weight * sum * sum;
    filter.push_back(std::move(separable));
  }
  for (SeparableTerm& term : filter) term.weight /= total;
  return filter;
}

Plane csfFiltered(const Plane& in, Size size, const std::vector<SeparableTerm>& filter) {
  Plane out(in.size(), 0.0);
  for (const SeparableTerm& term : filter) {
    const Plane part = filtered(in, size, term.kernel, term.kernel);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] += term.weight * part[i];
  }
  return out;
}

// A derivative kernel scaled so that its positive taps sum to 1 and its negative ones to -1.
Kernel balanced(Kernel kernel) {
  double positive = 0.0;
  double negative = 0.0;
  for (double weight : kernel) (weight > 0.0 ? positive : negative) += weight;
  for (double& weight : kernel) weight /= weight > 0.0 ? positive : -negative;
  return kernel;
}

struct FeatureKernels {
  Kernel smooth;  // the Gaussian, summing to 1
  Kernel first;
  Kernel second;
};

FeatureKernels featureKernels(double pixelsPerDegree) {
  const double sigma = 0.5 * 0.082 * pixelsPerDegree;
  const int radius = static_cast<int>(std::ceil(3.0 * sigma));
  FeatureKernels kernels{gaussian(radius, sigma), {}, {}};
  for (int x = -radius; x <= radius; ++x) {
    const double g = std::exp(-x * x / (2.0 * sigma * sigma));
    kernels.first.push_back(-x * g);
    kernels.second.push_back((x * x / (sigma * sigma) - 1.0) * g);
  }
  kernels.first = balanced(kernels.first);
  kernels.second = balanced(kernels.second);
  return kernels;
}

// The magnitudes of the edge and the point responses of each pixel.
void featureMagnitudes(const Plane& achromatic, Size size, const FeatureKernels& kernels,
                       Plane& edges, Plane& points) {
  const Plane edgeX = filtered(achromatic, size, kernels.first, kernels.smooth);
  const Plane edgeY = filtered(achromatic, size, kernels.smooth, kernels.first);
  const Plane pointX = filtered(achromatic, size, kernels.second, kernels.smooth);
  const Plane pointY = filtered(achromatic, size, kernels.smooth, kernels.second);
  edges.resize(achromatic.size());
  points.resize(achromatic.size());
  for (std::size_t i = 0; i < achromatic.size(); ++i) {
    edges[i] = std::hypot(edgeX[i], edgeY[i]);
    points[i] = std::hypot(pointX[i], pointY[i]);
  }
}

// An image's three YCxCz planes.
std::array<Plane, 3> ycxczPlanes(const RgbImage& image, Size size) {
  std::array<Plane, 3> planes;
  for (Plane& plane : planes) plane.resize(size.pixels());
  for (std::size_t pixel = 0; pixel < size.pixels(); ++pixel) {
    const double* rgb = &image.rgb[pixel * 3];
    const Triple linear{decodeSrgb(rgb[0]), decodeSrgb(rgb[1]), decodeSrgb(rgb[2])};
    const Triple ycxcz = xyzToYcxcz(times(linearRgbToXyz, linear));
    for (int channel = 0; channel < 3; ++channel) planes[channel][pixel] = ycxcz[channel];
  }
  return planes;
}

struct FlipImage {
  std::vector<Triple> huntLab;  // of the filtered image
  Plane edges;
  Plane points;
};

FlipImage flipImage(const RgbImage& image, Size size, double pixelsPerDegree) {
  const std::array<Plane, 3> planes = ycxczPlanes(image, size);
  const double widest = std::sqrt(0.04 / (2.0 * pi * pi));
  const int radius = static_cast<int>(std::ceil(3.0 * widest * pixelsPerDegree));
  const std::vector<SeparableTerm> filters[3] = {
      csfFilter({{1.0, 0.0047}}, radius, pixelsPerDegree),
      csfFilter({{1.0, 0.0053}}, radius, pixelsPerDegree),
      csfFilter({{34.1, 0.04}, {13.5, 0.025}}, radius, pixelsPerDegree),
  };
  std::array<Plane, 3> seen;
  for (int channel = 0; channel < 3; ++channel) {
    seen[channel] = csfFiltered(planes[channel], size, filters[channel]);
  }
  FlipImage flip;
  flip.huntLab.resize(size.pixels());
  for (std::size_t pixel = 0; pixel < size.pixels(); ++pixel) {
    Triple linear =
        times(xyzToLinearRgb(), ycxczToXyz({seen[0][pixel], seen[1][pixel], seen[2][pixel]}));
    for (double& value : linear) value = std::clamp(value, 0.0, 1.0);
    flip.huntLab[pixel] = huntLab(linear);
  }
  // Y/Yn of the unfiltered image: the achromatic channel normalised to 0..1.
  Plane achromatic(size.pixels());
  for (std::size_t pixel = 0; pixel < size.pixels(); ++pixel) {
    achromatic[pixel] = (planes[0][pixel] + 16.0) / 116.0;
  }
  featureMagnitudes(achromatic, size, featureKernels(pixelsPerDegree), flip.edges, flip.points);
  return flip;
}

}  // namespace

RgbImage rgbImageFromBytes(const std::uint8_t* pixels, std::size_t bytesPerPixel, int width,
                           int height) {
  RgbImage image;
  image.width = width;
  image.height = height;
  const std::size_t count = static_cast<std::size_t>(std::max(width, 0)) * std::max(height, 0);
  image.rgb.reserve(count * 3);
  for (std::size_t pixel = 0; pixel < count; ++pixel) {
    for (std::size_t channel = 0; channel < 3; ++channel) {
      image.rgb.push_back(pixels[pixel * bytesPerPixel + channel] / 255.0);
    }
  }
  return image;
}

double meanSsim(const RgbImage& test, const RgbImage& reference) {
  const Size size = checkedSize(test, reference, "SSIM");
  constexpr int radius = 5;
  if (size.width <= 2 * radius || size.height <= 2 * radius) {
    throw std::invalid_argument("SSIM: the images (" + std::to_string(size.width) + " x " +
                                std::to_string(size.height) +
                                ") are smaller than its 11 x 11 window");
  }
  const Plane x = luminance(test);
  const Plane y = luminance(reference);
  Plane xx(x.size());
  Plane yy(x.size());
  Plane xy(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    xx[i] = x[i] * x[i];
    yy[i] = y[i] * y[i];
    xy[i] = x[i] * y[i];
  }
  const Kernel window = gaussian(radius, 1.5);
  const Plane meanX = filtered(x, size, window, window);
  const Plane meanY = filtered(y, size, window, window);
  const Plane meanXx = filtered(xx, size, window, window);
  const Plane meanYy = filtered(yy, size, window, window);
  const Plane meanXy = filtered(xy, size, window, window);
  constexpr double c1 = (0.01 * 1.0) * (0.01 * 1.0);
  constexpr double c2 = (0.03 * 1.0) * (0.03 * 1.0);
  // Only the windows wholly inside the image: the clamped border never enters.
  double sum = 0.0;
  for (int row = radius; row < size.height - radius; ++row) {
    for (int column = radius; column < size.width - radius; ++column) {
      const std::size_t i = static_cast<std::size_t>(row) * size.width + column;
      const double muX = meanX[i];
      const double muY = meanY[i];
      const double varianceX = meanXx[i] - muX * muX;
      const double varianceY = meanYy[i] - muY * muY;
      const double covariance = meanXy[i] - muX * muY;
      sum += (2.0 * muX * muY + c1) * (2.0 * covariance + c2) /
             ((muX * muX + muY * muY + c1) * (varianceX + varianceY + c2));
    }
  }
  return sum / (static_cast<double>(size.width - 2 * radius) * (size.height - 2 * radius));
}

double flipPixelsPerDegree(double distanceMetres, double monitorWidthMetres,
                           double monitorWidthPixels) {
  return distanceMetres * (monitorWidthPixels / monitorWidthMetres) * (pi / 180.0);
}

std::vector<float> flipErrorMap(const RgbImage& test, const RgbImage& reference,
                                double pixelsPerDegree) {
  const Size size = checkedSize(test, reference, "FLIP");
  // Below about 0.6 the feature filters' taps beside their centre underflow to nothing.
  if (!(pixelsPerDegree >= 1.0) || !std::isfinite(pixelsPerDegree)) {
    std::ostringstream message;
    message << "FLIP: pixels per degree must be 1 or more, not " << pixelsPerDegree;
    throw std::invalid_argument(message.str());
  }
  constexpr double qc = 0.7;
  constexpr double pc = 0.4;
  constexpr double pt = 0.95;
  constexpr double qf = 0.5;
  const double largest = std::pow(hyab(huntLab({0.0, 1.0, 0.0}), huntLab({0.0, 0.0, 1.0})), qc);
  const double knee = pc * largest;

  const FlipImage a = flipImage(test, size, pixelsPerDegree);
  const FlipImage b = flipImage(reference, size, pixelsPerDegree);
  std::vector<float> map(size.pixels());
  for (std::size_t pixel = 0; pixel < size.pixels(); ++pixel) {
    const double compressed = std::pow(hyab(a.huntLab[pixel], b.huntLab[pixel]), qc);
    const double colour = compressed < knee
                              ? compressed * pt / knee
                              : pt + (compressed - knee) / (largest - knee) * (1.0 - pt);
    const double feature = std::pow(std::max(std::abs(a.edges[pixel] - b.edges[pixel]),
                                             std::abs(a.points[pixel] - b.points[pixel])) /
                                        std::sqrt(2.0),
                                    qf);
    // The clamp only takes off rounding: green against blue is the largest colour error.
    map[pixel] = static_cast<float>(std::clamp(std::pow(colour, 1.0 - feature), 0.0, 1.0));
  }
  return map;
}

double meanFlip(const RgbImage& test, const RgbImage& reference, double pixelsPerDegree) {
  const std::vector<float> map = flipErrorMap(test, reference, pixelsPerDegree);
  double sum = 0.0;
  for (float error : map) sum += error;
  return sum / static_cast<double>(map.size());
}
