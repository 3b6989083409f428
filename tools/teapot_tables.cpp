// Build-time generator of the teapot's constant tables. Reads the 32 bicubic Bezier
// patches, samples them on a grid, turns them y-up, welds each of the four pieces into
// one mesh wound counter-clockwise from outside, and writes positions, normals and
// triangle strips as C++ source.
//
// Usage: teapot-tables <patch file> <output .cpp>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace {

struct Vec3 {
  double x = 0, y = 0, z = 0;
};

Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(double s, Vec3 a) { return {s * a.x, s * a.y, s * a.z}; }
double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double length(Vec3 a) { return std::sqrt(dot(a, a)); }
Vec3 unit(Vec3 a) { return (1.0 / length(a)) * a; }

// z up to y up, (x, y, z) -> (x, z, -y): a rotation, so windings survive it; the
// reflection (x, z, y) would turn every triangle over.
Vec3 toYUp(Vec3 a) { return {a.x, a.z, -a.y}; }

using Patch = std::array<Vec3, 16>;  // P(i, j) at i * 4 + j

// Patches by their 1-based number in the file, grouped into the pieces in drawing order.
// A piece is one welded mesh; pieces share no vertex.
struct PatchRun {
  int piece;
  int firstPatch;
  int lastPatch;
};
constexpr const char* pieceNames[] = {"spout", "body", "lid", "handle"};
constexpr int pieceCount = static_cast<int>(std::size(pieceNames));
constexpr PatchRun patchRuns[] = {
    {0, 17, 20},  // spout
    {1, 1, 4},    // rim
    {1, 5, 12},   // body
    {1, 29, 32},  // bottom
    {2, 21, 28},  // lid
    {3, 13, 16},  // handle
};

// Grid segments along each side of a patch. Even, so that each patch is also sampled
// at its middle, where the rim reaches its top and the spout and handle their widest.
constexpr int segments = 10;
constexpr int gridSide = segments + 1;

// Grid points closer than this are one vertex (model units; the model is about 6 wide).
constexpr double weldDistance = 1e-6;

std::vector<Patch> readPatches(const std::string& path) {
  std::ifstream file(path);
  if (!file) throw std::runtime_error("cannot open " + path);
  std::stringstream text;
  text << file.rdbuf();
  std::string content = text.str();
  std::replace(content.begin(), content.end(), ',', ' ');
  std::istringstream in(content);

  int patchCount = 0;
  if (!(in >> patchCount) || patchCount <= 0) throw std::runtime_error("bad patch count");
  std::vector<std::array<int, 16>> indices(static_cast<std::size_t>(patchCount));
  for (auto& patch : indices) {
    for (int& index : patch) {
      if (!(in >> index)) throw std::runtime_error("truncated patch list");
    }
  }
  int pointCount = 0;
  if (!(in >> pointCount) || pointCount <= 0) throw std::runtime_error("bad point count");
  std::vector<Vec3> points(static_cast<std::size_t>(pointCount));
  for (Vec3& point : points) {
    if (!(in >> point.x >> point.y >> point.z)) throw std::runtime_error("truncated points");
  }

  std::vector<Patch> patches;
  for (const auto& patchIndices : indices) {
    Patch patch;
    for (std::size_t k = 0; k < 16; ++k) {
      const int index = patchIndices[k];
      if (index < 1 || index > pointCount) throw std::runtime_error("point index out of range");
      patch[k] = points[static_cast<std::size_t>(index - 1)];
    }
    patches.push_back(patch);
  }
  return patches;
}

struct Basis {
  std::array<double, 4> value;
  std::array<double, 4> slope;
};

// Cubic Bernstein basis at grid step k. t and 1 - t are both formed as exact ratios, so
// step k of one patch and step segments - k of its mirror image see the same numbers.
Basis basisAt(int k) {
  const double t = static_cast<double>(k) / segments;
  const double s = static_cast<double>(segments - k) / segments;
  return {{s * s * s, 3 * t * s * s, 3 * t * t * s, t * t * t},
          {-3 * s * s, 3 * s * s - 6 * t * s, 6 * t * s - 3 * t * t, 3 * t * t}};
}

struct Sample {
  Vec3 position;
  Vec3 normal;  // unit, along dS/du x dS/dv (or its limit where that vanishes)
};

Sample evaluate(const Patch& patch, int ku, int kv) {
  const Basis bu = basisAt(ku);
  const Basis bv = basisAt(kv);
  Vec3 position, du, dv, duv;
  for (std::size_t i = 0; i < 4; ++i) {
    for (std::size_t j = 0; j < 4; ++j) {
      const Vec3 p = patch[i * 4 + j];
      position = position + (bu.value[i] * bv.value[j]) * p;
      du = du + (bu.slope[i] * bv.value[j]) * p;
      dv = dv + (bu.value[i] * bv.slope[j]) * p;
      duv = duv + (bu.slope[i] * bv.slope[j]) * p;
    }
  }

  constexpr double vanishing = 1e-9;
  Vec3 normal = cross(du, dv);
  if (length(normal) < vanishing) {
    // A side collapsed to a point (the lid's knob top, the bottom's centre): one
    // derivative is zero along it, and the normal is the limit of du x dv from inside.
    if (length(dv) < vanishing) {
      normal = (ku < segments / 2 ? 1.0 : -1.0) * cross(du, duv);
    } else if (length(du) < vanishing) {
      normal = (kv < segments / 2 ? 1.0 : -1.0) * cross(duv, dv);
    }
    if (length(normal) < vanishing) throw std::runtime_error("no normal at a patch point");
  }
  return {toYUp(position), toYUp(unit(normal))};
}

using Triangle = std::array<int, 3>;
using Strip = std::vector<int>;

bool isDegenerate(const Triangle& t) { return t[0] == t[1] || t[1] == t[2] || t[0] == t[2]; }
Triangle turnedOver(const Triangle& t) { return {t[0], t[2], t[1]}; }

// One welded piece: its vertices and, per patch, the vertex and the sampled normal at
// each grid point.
struct Mesh {
  std::vector<Vec3> positions;
  std::vector<std::vector<int>> grids;     // per patch, gridSide * gridSide vertex ids
  std::vector<std::vector<Vec3>> normals;  // per patch and grid point, along du x dv
  std::vector<bool> flipped;               // per patch: the outside is against du x dv

  int gridVertex(std::size_t patch, int ku, int kv) const {
    return grids[patch][static_cast<std::size_t>(ku * gridSide + kv)];
  }
};

int weld(Mesh& mesh, Vec3 position) {
  for (std::size_t v = 0; v < mesh.positions.size(); ++v) {
    if (length(mesh.positions[v] - position) < weldDistance) return static_cast<int>(v);
  }
  mesh.positions.push_back(position);
  return static_cast<int>(mesh.positions.size() - 1);
}

// The two triangles of each grid cell, counter-clockwise around du x dv, split along the
// diagonal that a strip along the row takes. Cells at a collapsed side keep one.
std::vector<Triangle> patchTriangles(const Mesh& mesh, std::size_t patch) {
  std::vector<Triangle> triangles;
  for (int ku = 0; ku < segments; ++ku) {
    for (int kv = 0; kv < segments; ++kv) {
      const int a = mesh.gridVertex(patch, ku, kv);
      const int b = mesh.gridVertex(patch, ku + 1, kv);
      const int c = mesh.gridVertex(patch, ku, kv + 1);
      const int d = mesh.gridVertex(patch, ku + 1, kv + 1);
      for (const Triangle& t : {Triangle{a, b, c}, Triangle{c, b, d}}) {
        if (!isDegenerate(t)) triangles.push_back(t);
      }
    }
  }
  return triangles;
}

std::vector<Triangle> meshTriangles(const Mesh& mesh) {
  std::vector<Triangle> all;
  for (std::size_t patch = 0; patch < mesh.grids.size(); ++patch) {
    for (const Triangle& t : patchTriangles(mesh, patch)) {
      all.push_back(mesh.flipped[patch] ? turnedOver(t) : t);
    }
  }
  return all;
}

// Makes every patch of the piece wound like its first: two patches wound alike run
// through each edge they share in opposite directions.
void windPatchesAlike(Mesh& mesh) {
  const std::size_t patchCount = mesh.grids.size();
  struct EdgeUse {
    std::size_t patch;
    bool ascending;
  };
  std::map<std::pair<int, int>, std::vector<EdgeUse>> edgeUses;
  for (std::size_t patch = 0; patch < patchCount; ++patch) {
    for (const Triangle& t : patchTriangles(mesh, patch)) {
      for (std::size_t e = 0; e < 3; ++e) {
        const int from = t[e];
        const int to = t[(e + 1) % 3];
        edgeUses[{std::min(from, to), std::max(from, to)}].push_back({patch, from < to});
      }
    }
  }

  std::vector<int> flip(patchCount, -1);  // -1: not reached yet
  flip[0] = 0;
  for (bool changed = true; changed;) {
    changed = false;
    for (const auto& entry : edgeUses) {
      const std::vector<EdgeUse>& uses = entry.second;
      for (const EdgeUse& known : uses) {
        if (flip[known.patch] == -1) continue;
        for (const EdgeUse& other : uses) {
          if (other.patch == known.patch) continue;
          const int wanted = flip[known.patch] ^ (known.ascending == other.ascending ? 1 : 0);
          if (flip[other.patch] == -1) {
            flip[other.patch] = wanted;
            changed = true;
          } else if (flip[other.patch] != wanted) {
            throw std::runtime_error("the patches of a piece cannot be wound alike");
          }
        }
      }
    }
  }
  for (std::size_t patch = 0; patch < patchCount; ++patch) {
    if (flip[patch] == -1) throw std::runtime_error("a piece falls apart into separate meshes");
    mesh.flipped[patch] = flip[patch] == 1;
  }
}

// Signed volume of the piece with each open boundary loop closed by a fan from the
// loop's centre: positive when the triangles face outwards. Every piece is open
// somewhere (spout and handle at both ends, body and lid where they meet), and only a
// closed surface has a volume whose sign does not depend on where it is measured from.
double closedVolume(const Mesh& mesh, const std::vector<Triangle>& triangles) {
  const auto at = [&](int v) { return mesh.positions[static_cast<std::size_t>(v)]; };
  const auto tetrahedron = [](Vec3 a, Vec3 b, Vec3 c) { return dot(a, cross(b, c)) / 6.0; };

  std::map<std::pair<int, int>, int> directedEdges;
  double volume = 0;
  for (const Triangle& t : triangles) {
    volume += tetrahedron(at(t[0]), at(t[1]), at(t[2]));
    for (std::size_t e = 0; e < 3; ++e) ++directedEdges[{t[e], t[(e + 1) % 3]}];
  }
  std::map<int, int> boundaryNext;
  for (const auto& entry : directedEdges) {
    const auto [from, to] = entry.first;
    if (directedEdges.count({to, from}) == 0) boundaryNext[from] = to;
  }
  while (!boundaryNext.empty()) {
    std::vector<int> loop;
    for (int v = boundaryNext.begin()->first; boundaryNext.count(v) != 0;) {
      loop.push_back(v);
      const int next = boundaryNext[v];
      boundaryNext.erase(v);
      v = next;
    }
    Vec3 centre;
    for (int v : loop) centre = centre + at(v);
    centre = (1.0 / static_cast<double>(loop.size())) * centre;
    for (std::size_t k = 0; k < loop.size(); ++k) {
      volume += tetrahedron(centre, at(loop[(k + 1) % loop.size()]), at(loop[k]));
    }
  }
  return volume;
}

Mesh buildPiece(const std::vector<Patch>& patches, int piece) {
  Mesh mesh;
  for (const PatchRun& run : patchRuns) {
    if (run.piece != piece) continue;
    if (run.lastPatch > static_cast<int>(patches.size())) {
      throw std::runtime_error("the patch file has too few patches");
    }
    for (int number = run.firstPatch; number <= run.lastPatch; ++number) {
      const Patch& patch = patches[static_cast<std::size_t>(number - 1)];
      std::vector<int> grid;
      std::vector<Vec3> normals;
      for (int ku = 0; ku < gridSide; ++ku) {
        for (int kv = 0; kv < gridSide; ++kv) {
          const Sample sample = evaluate(patch, ku, kv);
          grid.push_back(weld(mesh, sample.position));
          normals.push_back(sample.normal);
        }
      }
      mesh.grids.push_back(grid);
      mesh.normals.push_back(normals);
    }
  }
  mesh.flipped.assign(mesh.grids.size(), false);
  windPatchesAlike(mesh);
  if (closedVolume(mesh, meshTriangles(mesh)) < 0) mesh.flipped.flip();
  return mesh;
}

// Each vertex's outward normal: the mean of the normals of its welded copies. The
// patches meet without creases, so the copies nearly agree; a crease would need split
// vertices, and the generator refuses it rather than smooth it over.
std::vector<Vec3> vertexNormals(const Mesh& mesh) {
  std::vector<std::vector<Vec3>> copies(mesh.positions.size());
  for (std::size_t patch = 0; patch < mesh.grids.size(); ++patch) {
    const double sign = mesh.flipped[patch] ? -1.0 : 1.0;
    for (std::size_t k = 0; k < mesh.grids[patch].size(); ++k) {
      const std::size_t vertex = static_cast<std::size_t>(mesh.grids[patch][k]);
      copies[vertex].push_back(sign * mesh.normals[patch][k]);
    }
  }
  constexpr double creaseCosine = 0.9;
  std::vector<Vec3> normals;
  for (const std::vector<Vec3>& vertexCopies : copies) {
    Vec3 sum;
    for (Vec3 copy : vertexCopies) sum = sum + copy;
    const Vec3 mean = unit(sum);
    for (Vec3 copy : vertexCopies) {
      if (dot(copy, mean) < creaseCosine) throw std::runtime_error("a crease between patches");
    }
    normals.push_back(mean);
  }
  return normals;
}

// One strip per grid row of each patch, counter-clockwise from outside.
std::vector<Strip> rowStrips(const Mesh& mesh) {
  std::vector<Strip> strips;
  for (std::size_t patch = 0; patch < mesh.grids.size(); ++patch) {
    for (int ku = 0; ku < segments; ++ku) {
      Strip strip;
      for (int kv = 0; kv <= segments; ++kv) {
        const int near = mesh.gridVertex(patch, ku, kv);
        const int far = mesh.gridVertex(patch, ku + 1, kv);
        strip.push_back(mesh.flipped[patch] ? far : near);
        strip.push_back(mesh.flipped[patch] ? near : far);
      }
      strips.push_back(strip);
    }
  }
  return strips;
}

// Ways `next` can follow `strip` in one draw; both need `strip` of even length, so that
// `next` keeps its own winding after the join.
// - Continuing: `next` starts with the edge `strip` ends with, as the rows of patches
//   side by side do. Nothing is repeated.
// - Restarting: `next` starts at the vertex `strip` ends with, as the row below does
//   when the one above has gone round. Two degenerate triangles, along edges of the
//   mesh, so even a wireframe shows nothing extra.
bool continues(const Strip& strip, const Strip& next) {
  const std::size_t n = strip.size();
  return n % 2 == 0 && strip[n - 2] == next[0] && strip[n - 1] == next[1];
}
bool restarts(const Strip& strip, const Strip& next) {
  return strip.size() % 2 == 0 && strip.back() == next[0];
}

Strip joined(const Strip& first, const Strip& second) {
  Strip result = first;
  result.insert(result.end(), second.begin() + (continues(first, second) ? 2 : 0), second.end());
  return result;
}

// An even-length strip read backwards makes the same triangles with the same winding:
// each one moves to a position of the other parity, which undoes its reversed order.
Strip reversed(const Strip& strip) { return Strip(strip.rbegin(), strip.rend()); }

// Greedy joining, in both directions from the first strip not yet taken, the cheaper
// join first; strips may be taken backwards. Deterministic: ties go to the earlier strip.
std::vector<Strip> joinStrips(const std::vector<Strip>& strips) {
  std::vector<bool> taken(strips.size(), false);
  // The first strip not taken, as it is or backwards, that fits; empty if none does.
  const auto takeFitting = [&](auto fits) -> Strip {
    for (const auto& rule : {continues, restarts}) {
      for (bool backwards : {false, true}) {
        for (std::size_t k = 0; k < strips.size(); ++k) {
          if (taken[k]) continue;
          const Strip candidate = backwards ? reversed(strips[k]) : strips[k];
          if (fits(rule, candidate)) {
            taken[k] = true;
            return candidate;
          }
        }
      }
    }
    return {};
  };

  std::vector<Strip> draws;
  for (std::size_t start = 0; start < strips.size(); ++start) {
    if (taken[start]) continue;
    taken[start] = true;
    Strip draw = strips[start];
    for (;;) {
      const Strip next = takeFitting([&](auto rule, const Strip& s) { return rule(draw, s); });
      if (next.empty()) break;
      draw = joined(draw, next);
    }
    for (;;) {
      const Strip previous = takeFitting([&](auto rule, const Strip& s) { return rule(s, draw); });
      if (previous.empty()) break;
      draw = joined(previous, draw);
    }
    draws.push_back(draw);
  }
  return draws;
}

struct PieceTables {
  const char* name;
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Strip> draws;  // indices local to the piece
};

struct Counts {
  std::size_t triangles = 0;
  std::size_t degenerate = 0;
  std::size_t indices = 0;
};

Counts countsOf(const std::vector<Strip>& draws) {
  Counts counts;
  for (const Strip& draw : draws) {
    counts.indices += draw.size();
    for (std::size_t k = 2; k < draw.size(); ++k) {
      const bool degenerate = isDegenerate({draw[k - 2], draw[k - 1], draw[k]});
      ++(degenerate ? counts.degenerate : counts.triangles);
    }
  }
  return counts;
}

// The shortest text that reads back as the same float, as a float literal.
std::string floatLiteral(double value) {
  // Sums that should cancel leave noise of about 1e-16: written as 0, so that points and
  // normals on the axes come out exact. Also no "-0".
  const float f = std::abs(value) < 1e-12 ? 0.0f : static_cast<float>(value);
  char text[32];
  const std::to_chars_result result = std::to_chars(text, text + sizeof text, f);
  if (result.ec != std::errc()) throw std::runtime_error("cannot format a float");
  std::string literal(text, result.ptr);
  if (literal.find_first_of(".e") == std::string::npos) literal += ".0";
  return literal + "f";
}

std::string triplesTable(const char* declaration, const std::vector<Vec3>& values) {
  std::string text = std::string(declaration) + " = {\n";
  for (Vec3 value : values) {
    text += "    " + floatLiteral(value.x) + ", " + floatLiteral(value.y) + ", " +
            floatLiteral(value.z) + ",\n";
  }
  return text + "};\n";
}

std::string extentsOf(const std::vector<Vec3>& positions) {
  Vec3 low = positions.front(), high = positions.front();
  for (Vec3 p : positions) {
    low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
  }
  char text[160];
  std::snprintf(text, sizeof text, "x %.6g to %.6g, y %.6g to %.6g, z %.6g to %.6g", low.x, high.x,
                low.y, high.y, low.z, high.z);
  return text;
}

// All pieces in one vertex table, numbered in the order the draws first use them.
std::string tablesSource(const std::vector<PieceTables>& pieces) {
  std::vector<Vec3> positions, normals;
  std::vector<int> indices;
  std::vector<std::size_t> drawSizes;
  std::string summary;
  Counts total;
  std::size_t drawCount = 0;
  for (const PieceTables& piece : pieces) {
    std::vector<int> renumbered(piece.positions.size(), -1);
    for (const Strip& draw : piece.draws) {
      for (int local : draw) {
        int& global = renumbered[static_cast<std::size_t>(local)];
        if (global == -1) {
          global = static_cast<int>(positions.size());
          positions.push_back(piece.positions[static_cast<std::size_t>(local)]);
          normals.push_back(piece.normals[static_cast<std::size_t>(local)]);
        }
        indices.push_back(global);
      }
      drawSizes.push_back(draw.size());
    }
    if (std::count(renumbered.begin(), renumbered.end(), -1) != 0) {
      throw std::runtime_error(std::string("a vertex of the ") + piece.name + " is not drawn");
    }
    const Counts counts = countsOf(piece.draws);
    total.triangles += counts.triangles;
    total.degenerate += counts.degenerate;
    total.indices += counts.indices;
    drawCount += piece.draws.size();
    summary += "//   " + std::string(piece.name) + ": " + std::to_string(piece.draws.size()) +
               " strips, " + std::to_string(counts.indices) + " indices, " +
               std::to_string(piece.positions.size()) + " vertices, " +
               std::to_string(counts.triangles) + " triangles (+" +
               std::to_string(counts.degenerate) + " degenerate); " + extentsOf(piece.positions) +
               "\n";
  }
  if (positions.size() > 65536) throw std::runtime_error("too many vertices for 16-bit indices");

  std::string text =
      "// Generated at build time by teapot-tables from data/teapot-patches.txt; not for "
      "editing.\n";
  text += "// " + std::to_string(positions.size()) + " vertices, " +
          std::to_string(total.triangles) + " triangles (+" + std::to_string(total.degenerate) +
          " degenerate), " + std::to_string(drawCount) + " strips, " +
          std::to_string(total.indices) + " indices; per piece, in drawing order:\n";
  text += summary;
  text += "#include \"scene/model.h\"\n\n";
  text += triplesTable("const GLfloat modelPositions[]", positions);
  text += "\n" + triplesTable("const GLfloat modelNormals[]", normals);
  text += "\nconst GLushort modelIndices[] = {";
  for (std::size_t k = 0; k < indices.size(); ++k) {
    text += (k % 16 == 0 ? "\n    " : " ") + std::to_string(indices[k]) + ",";
  }
  text += "\n};\n\nconst ModelDraw modelDraws[] = {\n";
  for (std::size_t size : drawSizes) {
    text += "    {GL_TRIANGLE_STRIP, " + std::to_string(size) + "},\n";
  }
  text += "};\n\n";
  text += "const std::size_t modelVertexCount = " + std::to_string(positions.size()) + ";\n";
  text += "const std::size_t modelIndexCount = " + std::to_string(indices.size()) + ";\n";
  text += "const std::size_t modelDrawCount = " + std::to_string(drawSizes.size()) + ";\n";
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: teapot-tables <patch file> <output .cpp>\n";
    return 2;
  }
  try {
    const std::vector<Patch> patches = readPatches(argv[1]);
    std::vector<PieceTables> pieces;
    for (int piece = 0; piece < pieceCount; ++piece) {
      const Mesh mesh = buildPiece(patches, piece);
      pieces.push_back(
          {pieceNames[piece], mesh.positions, vertexNormals(mesh), joinStrips(rowStrips(mesh))});
    }
    const std::string source = tablesSource(pieces);
    std::ofstream out(argv[2], std::ios::binary);
    out << source;
    out.close();
    if (!out) throw std::runtime_error(std::string("cannot write ") + argv[2]);
  } catch (const std::exception& error) {
    std::cerr << "teapot-tables: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
