// Placeholder generator: one triangle. Replaced by the patch evaluator.
#include <cstdio>
int main(int argc, char** argv) {
  if (argc != 3) return 2;
  FILE* out = std::fopen(argv[2], "w");
  if (!out) return 1;
  std::fputs("#include \"scene/model.h\"\n"
             "const GLfloat modelPositions[] = {0,0,0, 1,0,0, 0,1,0};\n"
             "const GLfloat modelNormals[] = {0,0,1, 0,0,1, 0,0,1};\n"
             "const GLushort modelIndices[] = {0,1,2};\n"
             "const ModelDraw modelDraws[] = {{GL_TRIANGLES, 3}};\n"
             "const std::size_t modelVertexCount = 3;\n"
             "const std::size_t modelIndexCount = 3;\n"
             "const std::size_t modelDrawCount = 1;\n", out);
  return std::fclose(out) == 0 ? 0 : 1;
}
