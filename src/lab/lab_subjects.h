// What the lab draws in every mode: its subjects, each showing what some mode fixes. The
// teapot as the plain program draws it; the teapot glossy or textured, whose shading or
// texture aliases inside the outline, which only sample shading and supersampling smooth;
// a chain-link fence in front of it, alpha-tested, whose wires only alpha to coverage
// smooths under MSAA; and the edge pattern the modes are measured on.
#pragma once

#include <cstddef>
#include <ostream>
#include <string_view>

#include "frame/model_turn.h"
#include "lab/aa_mode.h"
#include "shader/scene_shader.h"

enum LabSubject : int {
  subjectTeapot,
  subjectGlossy,
  subjectTexture,
  subjectFence,
  subjectPattern
};

struct LabSubjectInfo {
  const char* name;
  const char* summary;
};

inline constexpr LabSubjectInfo labSubjects[] = {
    {"teapot", "the plain program's teapot, lit per vertex"},
    {"glossy", "the teapot lit per pixel, a sharp highlight on a finely rippled surface"},
    {"texture", "the teapot with a fine black and white checker read without mipmaps"},
    {"fence", "an alpha-tested chain-link fence in front of the teapot"},
    {"pattern", "the edge pattern the modes are measured on"},
};
inline constexpr int labSubjectCount = sizeof labSubjects / sizeof labSubjects[0];

// The subject of that name, or -1.
int findLabSubject(std::string_view name);
// The names joined by ", ", for a usage error.
const char* labSubjectNames();

// The subjects, one line each, for --subject list.
void printLabSubjects(std::ostream& out);

// `subject` with the model turned by `turn`, which must outlive it.
AaSubject labSubject(int subject, const ModelTurn& turn);

// What the subjects draw with beyond the model (the checker, the fence, the pattern),
// once; false where a part does not build. Needs the context current.
bool prepareLabSubjects(ShaderDialect dialect);
void releaseLabSubjects();
