// Tests of the teapot: its generated tables read the way GL reads them (the draws and
// the index pool, the four separate pieces and where they lie, the mirror symmetry, the
// poles, triangles wound counter-clockwise as seen from outside), the images drawModel
// draws on the real driver from many sides with back faces culled and not, and the GL
// state it leaves behind.
#define GL_GLEXT_PROTOTYPES
#include "scene/model.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "desktop/startup.h"
#include "fixed/model.h"
#include "fixed/state.h"
#include "support/gl_objects.h"
#include "support/image.h"

namespace {

struct Vec3 {
  double x, y, z;
};

Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double length(Vec3 a) { return std::sqrt(dot(a, a)); }

Vec3 position(std::size_t v) {
  return {modelPositions[3 * v], modelPositions[3 * v + 1], modelPositions[3 * v + 2]};
}
Vec3 normal(std::size_t v) {
  return {modelNormals[3 * v], modelNormals[3 * v + 1], modelNormals[3 * v + 2]};
}

std::string text(Vec3 a) {
  return "(" + std::to_string(a.x) + ", " + std::to_string(a.y) + ", " + std::to_string(a.z) + ")";
}

using Triangle = std::array<std::size_t, 3>;

bool isDegenerate(const Triangle& t) { return t[0] == t[1] || t[1] == t[2] || t[0] == t[2]; }

// The triangles of one draw in GL's vertex order: in a strip every second one swaps its
// first two vertices, which keeps them all wound the same way.
std::vector<Triangle> drawTriangles(std::size_t draw, std::size_t first) {
  const ModelDraw& d = modelDraws[draw];
  const auto at = [&](std::size_t k) -> std::size_t { return modelIndices[first + k]; };
  std::vector<Triangle> triangles;
  const std::size_t count = static_cast<std::size_t>(d.count);
  if (d.mode == GL_TRIANGLES) {
    for (std::size_t k = 0; k + 2 < count; k += 3)
      triangles.push_back({at(k), at(k + 1), at(k + 2)});
  } else {
    for (std::size_t k = 0; k + 2 < count; ++k) {
      if (k % 2 == 0) {
        triangles.push_back({at(k), at(k + 1), at(k + 2)});
      } else {
        triangles.push_back({at(k + 1), at(k), at(k + 2)});
      }
    }
  }
  return triangles;
}

// The tables taken apart once: the visible triangles of every draw, and the connected
// pieces they form.
struct Model {
  std::vector<std::vector<Triangle>> drawTriangles;  // non-degenerate, per draw
  std::vector<std::size_t> pieceOf;                  // per vertex
  std::size_t pieceCount = 0;
  std::vector<std::size_t> pieceOfDraw;
};

std::size_t rootOf(std::vector<std::size_t>& parent, std::size_t v) {
  while (parent[v] != v) v = parent[v] = parent[parent[v]];
  return v;
}

const Model& model() {
  static const Model built = [] {
    Model m;
    std::vector<std::size_t> parent(modelVertexCount);
    std::iota(parent.begin(), parent.end(), std::size_t{0});
    std::size_t first = 0;
    for (std::size_t draw = 0; draw < modelDrawCount; ++draw) {
      std::vector<Triangle> visible;
      for (const Triangle& t : drawTriangles(draw, first)) {
        if (isDegenerate(t)) continue;
        visible.push_back(t);
        parent[rootOf(parent, t[1])] = rootOf(parent, t[0]);
        parent[rootOf(parent, t[2])] = rootOf(parent, t[0]);
      }
      m.drawTriangles.push_back(visible);
      first += static_cast<std::size_t>(modelDraws[draw].count);
    }
    // Pieces numbered in the order the draws reach them.
    std::vector<std::size_t> pieceOfRoot(modelVertexCount, modelVertexCount);
    for (const std::vector<Triangle>& triangles : m.drawTriangles) {
      for (const Triangle& t : triangles) {
        std::size_t& piece = pieceOfRoot[rootOf(parent, t[0])];
        if (piece == modelVertexCount) piece = m.pieceCount++;
      }
    }
    for (std::size_t v = 0; v < modelVertexCount; ++v) {
      m.pieceOf.push_back(pieceOfRoot[rootOf(parent, v)]);
    }
    for (const std::vector<Triangle>& triangles : m.drawTriangles) {
      m.pieceOfDraw.push_back(triangles.empty() ? modelVertexCount : m.pieceOf[triangles[0][0]]);
    }
    return m;
  }();
  return built;
}

std::vector<Triangle> allTriangles() {
  std::vector<Triangle> all;
  for (const std::vector<Triangle>& triangles : model().drawTriangles) {
    all.insert(all.end(), triangles.begin(), triangles.end());
  }
  return all;
}

TEST(ModelTablesTest, DrawsCoverTheIndexPoolExactlyOnce) {
  ASSERT_GT(modelDrawCount, 0u);
  std::size_t total = 0;
  for (std::size_t draw = 0; draw < modelDrawCount; ++draw) {
    const ModelDraw& d = modelDraws[draw];
    SCOPED_TRACE("draw " + std::to_string(draw));
    if (d.mode == GL_TRIANGLES) {
      EXPECT_EQ(d.count, 3);
    } else {
      EXPECT_EQ(d.mode, static_cast<GLenum>(GL_TRIANGLE_STRIP));
      EXPECT_GE(d.count, 3);
    }
    EXPECT_FALSE(model().drawTriangles[draw].empty()) << "a draw that draws nothing";
    total += static_cast<std::size_t>(std::max(d.count, 0));
  }
  EXPECT_EQ(total, modelIndexCount);
}

TEST(ModelTablesTest, IndicesAddressEveryVertexAndNoOther) {
  ASSERT_GT(modelVertexCount, 0u);
  ASSERT_LE(modelVertexCount, 65536u);
  std::vector<bool> used(modelVertexCount, false);
  for (std::size_t k = 0; k < modelIndexCount; ++k) {
    ASSERT_LT(modelIndices[k], modelVertexCount) << "index " << k;
    used[modelIndices[k]] = true;
  }
  const auto unused = std::find(used.begin(), used.end(), false);
  EXPECT_EQ(unused, used.end()) << "vertex " << (unused - used.begin()) << " is never drawn";
}

// Fine enough to look smooth in the 256 x 256 image, coarse enough to draw every frame.
TEST(ModelTablesTest, DensityIsAsPlanned) {
  EXPECT_GE(modelVertexCount, 3000u);
  EXPECT_LE(modelVertexCount, 3500u);
  const std::size_t triangles = allTriangles().size();
  EXPECT_GE(triangles, 6000u);
  EXPECT_LE(triangles, 7000u);
}

// GL_NORMALIZE is never enabled, so lighting takes the normals as they are.
TEST(ModelTablesTest, NormalsHaveUnitLength) {
  for (std::size_t v = 0; v < modelVertexCount; ++v) {
    ASSERT_NEAR(length(normal(v)), 1.0, 1e-5) << "vertex " << v;
  }
}

struct Extents {
  Vec3 low, high;
};

Extents extentsOf(const std::vector<std::size_t>& vertices) {
  Extents e{position(vertices[0]), position(vertices[0])};
  for (std::size_t v : vertices) {
    const Vec3 p = position(v);
    e.low = {std::min(e.low.x, p.x), std::min(e.low.y, p.y), std::min(e.low.z, p.z)};
    e.high = {std::max(e.high.x, p.x), std::max(e.high.y, p.y), std::max(e.high.z, p.z)};
  }
  return e;
}

std::vector<std::size_t> verticesOfPiece(std::size_t piece) {
  std::vector<std::size_t> vertices;
  for (std::size_t v = 0; v < modelVertexCount; ++v) {
    if (model().pieceOf[v] == piece) vertices.push_back(v);
  }
  return vertices;
}

// The surface's extents. The grid may sample a curved top slightly inside it.
constexpr double sampledSlack = 0.005;
struct ExpectedPiece {
  const char* name;
  Extents extents;
};
const ExpectedPiece expectedPieces[] = {
    {"spout", {{1.7, 0.6, -0.495}, {3.434, 2.4775, 0.495}}},
    {"body", {{-2.0, 0.0, -2.0}, {2.0, 2.49844, 2.0}}},
    {"lid", {{-1.3, 2.4, -1.3}, {1.3, 3.15, 1.3}}},
    {"handle", {{-3.0, 0.6, -0.225}, {-1.5, 2.25, 0.225}}},
};
constexpr std::size_t expectedPieceCount = std::size(expectedPieces);

void expectExtents(const Extents& actual, const Extents& expected, double slack) {
  EXPECT_NEAR(actual.low.x, expected.low.x, slack);
  EXPECT_NEAR(actual.low.y, expected.low.y, slack);
  EXPECT_NEAR(actual.low.z, expected.low.z, slack);
  EXPECT_NEAR(actual.high.x, expected.high.x, slack);
  EXPECT_NEAR(actual.high.y, expected.high.y, slack);
  EXPECT_NEAR(actual.high.z, expected.high.z, slack);
}

TEST(ModelTablesTest, FourSeparatePiecesDrawnOneAfterAnother) {
  const Model& m = model();
  ASSERT_EQ(m.pieceCount, expectedPieceCount);
  for (std::size_t draw = 0; draw < modelDrawCount; ++draw) {
    for (const Triangle& t : m.drawTriangles[draw]) {
      ASSERT_EQ(m.pieceOf[t[0]], m.pieceOfDraw[draw]) << "draw " << draw << " spans two pieces";
    }
  }
  // Pieces are numbered by first draw, so in drawing order they never go back.
  EXPECT_TRUE(std::is_sorted(m.pieceOfDraw.begin(), m.pieceOfDraw.end()))
      << "the draws of a piece are not all together";
  for (std::size_t piece = 0; piece < expectedPieceCount; ++piece) {
    SCOPED_TRACE(expectedPieces[piece].name);
    expectExtents(extentsOf(verticesOfPiece(piece)), expectedPieces[piece].extents, sampledSlack);
  }
}

TEST(ModelTablesTest, WholeModelFillsItsBox) {
  std::vector<std::size_t> all(modelVertexCount);
  std::iota(all.begin(), all.end(), std::size_t{0});
  expectExtents(extentsOf(all), {{-3.0, 0.0, -2.0}, {3.434, 3.15, 2.0}}, 1e-5);
}

// Each piece is its own mirror image in z = 0, normals included.
TEST(ModelTablesTest, EachPieceIsMirrorSymmetricInZ) {
  constexpr double tolerance = 1e-5;
  for (std::size_t piece = 0; piece < model().pieceCount; ++piece) {
    const std::vector<std::size_t> vertices = verticesOfPiece(piece);
    for (std::size_t v : vertices) {
      const Vec3 p = position(v);
      const Vec3 n = normal(v);
      const auto mirror = std::find_if(vertices.begin(), vertices.end(), [&](std::size_t w) {
        const Vec3 q = position(w);
        return std::abs(q.x - p.x) < tolerance && std::abs(q.y - p.y) < tolerance &&
               std::abs(q.z + p.z) < tolerance;
      });
      ASSERT_NE(mirror, vertices.end()) << "no mirror image of " << text(p);
      const Vec3 m = normal(*mirror);
      EXPECT_LT(length(Vec3{m.x - n.x, m.y - n.y, -m.z - n.z}), tolerance)
          << "at " << text(p) << ": normals " << text(n) << " and " << text(m);
    }
  }
}

TEST(ModelTablesTest, LowestAndHighestPointsAreSinglePolesFacingOut) {
  struct Pole {
    const char* name;
    Vec3 point;
    Vec3 normal;
  };
  const Pole poles[] = {{"bottom", {0, 0, 0}, {0, -1, 0}}, {"knob top", {0, 3.15, 0}, {0, 1, 0}}};
  for (const Pole& pole : poles) {
    SCOPED_TRACE(pole.name);
    std::vector<std::size_t> atHeight;
    for (std::size_t v = 0; v < modelVertexCount; ++v) {
      if (std::abs(position(v).y - pole.point.y) < 1e-4) atHeight.push_back(v);
    }
    ASSERT_EQ(atHeight.size(), 1u) << "vertices at the pole's height";
    EXPECT_LT(length(position(atHeight[0]) - pole.point), 1e-6) << text(position(atHeight[0]));
    EXPECT_LT(length(normal(atHeight[0]) - pole.normal), 1e-6) << text(normal(atHeight[0]));
  }
}

// GL culls by winding, lighting reads the normals: the two must agree on every triangle.
TEST(ModelTablesTest, TrianglesWindCounterClockwiseAroundTheirNormals) {
  for (const Triangle& t : allTriangles()) {
    const Vec3 face = cross(position(t[1]) - position(t[0]), position(t[2]) - position(t[0]));
    const Vec3 normals = normal(t[0]) + normal(t[1]) + normal(t[2]);
    ASSERT_GT(dot(face, normals), 0.0)
        << "triangle " << t[0] << ", " << t[1] << ", " << t[2] << " at " << text(position(t[0]));
  }
}

// Triangles wound alike run through a shared edge in opposite directions, so no
// directed edge may appear twice; that also rules out a triangle drawn twice, and a
// strip join would show as a long sliver across the surface.
TEST(ModelTablesTest, NeighboursWindAlikeAndJoinsAddNoSlivers) {
  constexpr double longestGridEdge = 0.5;
  std::set<std::pair<std::size_t, std::size_t>> directedEdges;
  for (const Triangle& t : allTriangles()) {
    for (std::size_t e = 0; e < 3; ++e) {
      const std::size_t from = t[e];
      const std::size_t to = t[(e + 1) % 3];
      ASSERT_TRUE(directedEdges.insert({from, to}).second)
          << "edge " << from << " -> " << to << " at " << text(position(from));
      ASSERT_LT(length(position(to) - position(from)), longestGridEdge)
          << "edge " << from << " -> " << to << " at " << text(position(from));
    }
  }
}

// With every piece wound consistently and the normals agreeing with the winding, one
// outward normal per piece proves the whole piece faces out. Checked where the answer is
// plain: at the points furthest out along an axis.
TEST(ModelTablesTest, NormalsFaceOutwardsAtTheExtremes) {
  struct Extreme {
    std::size_t piece;
    Vec3 direction;
  };
  const Extreme extremes[] = {
      {0, {1, 0, 0}},  {0, {0, 0, 1}},  {0, {0, 0, -1}},                   // spout tip and sides
      {1, {1, 0, 0}},  {1, {-1, 0, 0}}, {1, {0, 0, 1}},  {1, {0, 0, -1}},  // body
      {1, {0, -1, 0}},                                                     // bottom
      {2, {1, 0, 0}},  {2, {-1, 0, 0}}, {2, {0, 0, 1}},  {2, {0, 1, 0}},   // lid rim and knob
      {3, {-1, 0, 0}}, {3, {0, 0, 1}},  {3, {0, 0, -1}},                   // handle
  };
  ASSERT_EQ(model().pieceCount, expectedPieceCount);
  for (const Extreme& extreme : extremes) {
    const std::vector<std::size_t> vertices = verticesOfPiece(extreme.piece);
    const std::size_t furthest =
        *std::max_element(vertices.begin(), vertices.end(), [&](std::size_t a, std::size_t b) {
          return dot(position(a), extreme.direction) < dot(position(b), extreme.direction);
        });
    EXPECT_GT(dot(normal(furthest), extreme.direction), 0.9)
        << expectedPieces[extreme.piece].name << " towards " << text(extreme.direction)
        << ": normal " << text(normal(furthest)) << " at " << text(position(furthest));
  }
}

using Colour = std::array<GLfloat, 4>;
const Colour modelColour = {0.929524f, 0.796542f, 0.178823f, 1.0f};
const Colour modelSpecular = {1.0f, 0.980392f, 0.549020f, 1.0f};
constexpr GLfloat modelShininess = 15.0f;

constexpr GLsizei targetSize = 256;
constexpr double nearPlane = 1.0;
constexpr double farPlane = 100.0;
// Half the model's height: it turns about the middle of its vertical extent, as in a frame.
constexpr GLfloat modelCentreHeight = 1.575f;

// Flat caps across every open end of every piece: the ring between lid and rim, the
// spout's mouth, and the ends hidden in the body. They make each piece a closed solid,
// whose first surface along any line of sight faces the viewer; without them, a look into
// an opening rightly finds inner back faces, which culling removes.
using Cap = std::array<Vec3, 3>;
std::vector<Cap> openingCaps() {
  // An opening's rim is made of edges that only one triangle uses; a patch wound the
  // wrong way also breaks the pairing of directed edges, and must not be capped over.
  std::map<std::pair<std::size_t, std::size_t>, int> edgeUses;
  for (const Triangle& t : allTriangles()) {
    for (std::size_t e = 0; e < 3; ++e) {
      ++edgeUses[{std::min(t[e], t[(e + 1) % 3]), std::max(t[e], t[(e + 1) % 3])}];
    }
  }
  std::map<std::size_t, std::size_t> boundaryNext;
  for (const Triangle& t : allTriangles()) {
    for (std::size_t e = 0; e < 3; ++e) {
      const std::size_t from = t[e];
      const std::size_t to = t[(e + 1) % 3];
      if (edgeUses[{std::min(from, to), std::max(from, to)}] == 1) boundaryNext[from] = to;
    }
  }
  std::vector<Cap> caps;
  while (!boundaryNext.empty()) {
    std::vector<std::size_t> loop;
    for (std::size_t v = boundaryNext.begin()->first; boundaryNext.count(v) != 0;) {
      loop.push_back(v);
      const std::size_t next = boundaryNext[v];
      boundaryNext.erase(v);
      v = next;
    }
    Vec3 centre = {0, 0, 0};
    for (std::size_t v : loop) centre = centre + position(v);
    const double share = 1.0 / static_cast<double>(loop.size());
    centre = {centre.x * share, centre.y * share, centre.z * share};
    for (std::size_t k = 0; k < loop.size(); ++k) {
      caps.push_back({centre, position(loop[k]), position(loop[(k + 1) % loop.size()])});
    }
  }
  return caps;
}

// The program's fixed GL state, and a 256 x 256 colour and depth target bound for drawing.
class ModelImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setUpGlState();
    targets.makeColourDepthFramebuffer(targetSize);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER),
              static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
  }

  // The model turned by `tiltDegrees` about x (positive shows its top) after `turnDegrees`
  // about y, on a background of alpha 0; whatever is lit has alpha 1. The caps, if any,
  // are drawn whichever way they face.
  static test_support::Image draw(GLfloat tiltDegrees, GLfloat turnDegrees,
                                  const std::vector<Cap>& caps = {}) {
    glViewport(0, 0, targetSize, targetSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(40.0, 1.0, nearPlane, farPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0, 0, -12);
    glRotatef(tiltDegrees, 1, 0, 0);
    glRotatef(turnDegrees, 0, 1, 0);
    glTranslatef(0, -modelCentreHeight, 0);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawModel();

    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_CULL_FACE);
    glBegin(GL_TRIANGLES);
    for (const Cap& cap : caps) {
      for (const Vec3& corner : cap) glVertex3d(corner.x, corner.y, corner.z);
    }
    glEnd();
    glPopAttrib();
    return test_support::readFramebufferPixels(0, 0, targetSize, targetSize);
  }

 private:
  test_support::GlObjects targets;
};

bool covered(const test_support::Rgba& pixel) { return pixel.a != 0; }

// How far from the eye, in model units, the surface seen at each pixel of the bound
// target lies: its depth buffer undone through the perspective of `draw`. Rows bottom
// first like the image.
std::vector<double> readDistances() {
  std::vector<GLfloat> depth(static_cast<std::size_t>(targetSize) * targetSize);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, targetSize, targetSize, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
  std::vector<double> distances;
  for (GLfloat d : depth) {
    distances.push_back(farPlane * nearPlane / (farPlane - d * (farPlane - nearPlane)));
  }
  return distances;
}

std::size_t coveredCount(const test_support::Image& image) {
  std::size_t count = 0;
  for (const test_support::Rgba& pixel : image.pixels) count += covered(pixel) ? 1 : 0;
  return count;
}

bool touchesTheBorder(const test_support::Image& image) {
  for (int k = 0; k < targetSize; ++k) {
    const int last = targetSize - 1;
    if (covered(image.at(k, 0)) || covered(image.at(k, last)) || covered(image.at(0, k)) ||
        covered(image.at(last, k))) {
      return true;
    }
  }
  return false;
}

struct View {
  const char* name;
  GLfloat tiltDegrees;
  GLfloat turnDegrees;
};

// All round, from above and from below, and into the spout's mouth.
const View views[] = {
    {"front", 10, 0},       {"spoutTowardsViewer", 10, -60},  {"spoutSide", 10, -120},
    {"back", 10, 180},      {"handleTowardsViewer", 10, 100}, {"handleSide", 10, 60},
    {"fromAbove", 45, 30},  {"straightFromAbove", 90, 0},     {"intoTheSpout", 40, -90},
    {"fromBelow", -50, 30}, {"straightFromBelow", -90, 0},    {"belowTheSpout", -30, -90},
};

class ModelViewTest : public ModelImageTest, public ::testing::WithParamInterface<View> {};

// A triangle wound the wrong way is culled although it faces the viewer: through the hole
// it leaves, nothing or a farther surface is seen. Comparing depths sees both, also when
// every triangle is turned over and the capped solid, seen from inside, covers the same
// pixels.
TEST_P(ModelViewTest, CullingBackFacesLeavesNoHole) {
  const View view = GetParam();
  const std::vector<Cap> caps = openingCaps();
  glDisable(GL_CULL_FACE);
  const test_support::Image whole = draw(view.tiltDegrees, view.turnDegrees, caps);
  const std::vector<double> wholeDistances = readDistances();
  glEnable(GL_CULL_FACE);
  const test_support::Image culled = draw(view.tiltDegrees, view.turnDegrees, caps);
  const std::vector<double> culledDistances = readDistances();

  const std::string name = std::string("model-") + view.name;
  ASSERT_GT(coveredCount(whole), whole.pixels.size() / 10)
      << "the model hardly shows: " << test_support::saveImage(whole, name + "-unculled");
  ASSERT_FALSE(touchesTheBorder(whole))
      << "the model is cut off: " << test_support::saveImage(whole, name + "-unculled");
  // At a few pixels a back face lies a hair (about a thousandth of a unit) in front of
  // the nearest front face; a surface seen through a hole lies much farther.
  constexpr double sameSurface = 0.01;
  std::size_t holes = 0;
  std::size_t fartherSurfaces = 0;
  for (std::size_t k = 0; k < whole.pixels.size(); ++k) {
    if (covered(whole.pixels[k]) != covered(culled.pixels[k])) {
      ++holes;
    } else if (std::abs(culledDistances[k] - wholeDistances[k]) > sameSurface) {
      ++fartherSurfaces;
    }
  }
  EXPECT_EQ(holes, 0u) << "culled: " << test_support::saveImage(culled, name + "-culled")
                       << ", unculled: " << test_support::saveImage(whole, name + "-unculled");
  EXPECT_EQ(fartherSurfaces, 0u)
      << "pixels where culling shows a surface behind the nearest; culled: "
      << test_support::saveImage(culled, name + "-culled")
      << ", unculled: " << test_support::saveImage(whole, name + "-unculled");
}

INSTANTIATE_TEST_SUITE_P(Views, ModelViewTest, ::testing::ValuesIn(views),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModelImageTest, LooksTheSameWithColourTrackingOff) {
  const test_support::Image tracked = draw(20, 30);
  glDisable(GL_COLOR_MATERIAL);
  const test_support::Image untracked = draw(20, 30);
  glEnable(GL_COLOR_MATERIAL);

  std::size_t differing = 0;
  for (std::size_t k = 0; k < tracked.pixels.size(); ++k) {
    const test_support::Rgba a = tracked.pixels[k];
    const test_support::Rgba b = untracked.pixels[k];
    differing += (a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a) ? 1 : 0;
  }
  EXPECT_GT(coveredCount(tracked), 0u);
  EXPECT_EQ(differing, 0u) << "tracked: " << test_support::saveImage(tracked, "model-tracked")
                           << ", untracked: "
                           << test_support::saveImage(untracked, "model-untracked");
}

Colour material(GLenum face, GLenum property) {
  Colour value = {-1, -1, -1, -1};
  glGetMaterialfv(face, property, value.data());
  return value;
}

GLint glInteger(GLenum name) {
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

using Matrix = std::array<GLfloat, 16>;
Matrix matrix(GLenum name) {
  Matrix value = {};
  glGetFloatv(name, value.data());
  return value;
}

// Whether colour tracking is on when drawModel is called: on in the program, and the
// material has to come out the same with it off.
class ModelStateTest : public ::testing::TestWithParam<bool> {};

TEST_P(ModelStateTest, LeavesTheMaterialTheColourAndNoArrays) {
  const bool tracking = GetParam();
  setUpGlState();
  // Something else everywhere drawModel has to set.
  glDisable(GL_COLOR_MATERIAL);
  const Colour grey = {0.25f, 0.25f, 0.25f, 0.5f};
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 90.0f);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, grey.data());
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, grey.data());
  if (tracking) {
    glEnable(GL_COLOR_MATERIAL);
  } else {
    glColorMaterial(GL_FRONT, GL_EMISSION);
  }
  glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(50.0, 1.5, 2.0, 30.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(0.5f, -1.0f, -10.0f);
  glRotatef(33.0f, 1, 2, 3);
  const Matrix modelView = matrix(GL_MODELVIEW_MATRIX);
  const Matrix projection = matrix(GL_PROJECTION_MATRIX);
  while (glGetError() != GL_NO_ERROR) {
  }

  drawModel();

  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  for (GLenum face : {GL_FRONT, GL_BACK}) {
    SCOPED_TRACE(face == GL_FRONT ? "front" : "back");
    EXPECT_EQ(material(face, GL_SHININESS)[0], modelShininess);
    EXPECT_EQ(material(face, GL_SPECULAR), modelSpecular);
    EXPECT_EQ(material(face, GL_DIFFUSE), modelColour);
    EXPECT_EQ(material(face, GL_AMBIENT), modelColour);
  }
  Colour current = {};
  glGetFloatv(GL_CURRENT_COLOR, current.data());
  EXPECT_EQ(current, modelColour);
  EXPECT_EQ(glInteger(GL_COLOR_MATERIAL_FACE), GL_FRONT_AND_BACK);
  EXPECT_EQ(glInteger(GL_COLOR_MATERIAL_PARAMETER), GL_AMBIENT_AND_DIFFUSE);
  EXPECT_EQ(glIsEnabled(GL_COLOR_MATERIAL), tracking ? GL_TRUE : GL_FALSE);
  // The cube after it is drawn in immediate mode, which enabled arrays would override.
  EXPECT_EQ(glIsEnabled(GL_VERTEX_ARRAY), GL_FALSE);
  EXPECT_EQ(glIsEnabled(GL_NORMAL_ARRAY), GL_FALSE);
  EXPECT_EQ(matrix(GL_MODELVIEW_MATRIX), modelView);
  EXPECT_EQ(matrix(GL_PROJECTION_MATRIX), projection);
  EXPECT_EQ(glInteger(GL_MATRIX_MODE), GL_MODELVIEW);
}

INSTANTIATE_TEST_SUITE_P(ColourTracking, ModelStateTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "on" : "off"; });

}  // namespace
