// The lab's lines over the scene, from its own state alone.
#include "lab/lab_lines.h"

#include <gtest/gtest.h>

#include "frame/app_state.h"
#include "frame/overlay_text.h"
#include "lab/aa_modes.h"
#include "lab/lab_subjects.h"

namespace {

// One row of the table: the lab state to set, then the two overlay lines that state must give.
struct InfoLinesCase {
  const char* name;
  bool shown, compare;
  // modeB shows in the text only where compare is set: the one-half rows give it a mode too, and
  // their expected line names A alone.
  int modeA, modeB;
  int subject;
  const char* top;
  const char* time;
};

// The plain program's words for half A until the lab is shown; then what it draws.
TEST(InfoLinesTest, OnceTheLabIsShownTheTopLinesSayWhatItDraws) {
  // The EXPECT checks below don't end the test when they fail, so the restore at its end is still
  // reached.
  const AppState saved = appState;
  appState.msaaAvailable = true;
  appState.msaaGrantedSamples = 4;
  appState.renderToTextureMs = 1.5f;
  const InfoLinesCase cases[] = {
      {"plain, MSAA on", false, false, aaMsaa, aaOff, subjectTeapot, "MSAA: 4",
       "Render-To-Texture Time: 1.500 ms"},
      {"plain, MSAA off", false, false, aaOff, aaOff, subjectTeapot, "MSAA: 4 (off)",
       "Render-To-Texture Time: 1.500 ms"},
      {"lab, one half", true, false, aaSsaa4, aaMsaa, subjectTeapot, "Lab: A ssaa4 (16 spp)",
       "Render-To-Texture Time: 1.500 ms"},
      {"lab, compare view", true, true, aaSsaa4, aaMsaa, subjectTeapot,
       "Lab: A ssaa4 (16 spp), B msaa (4 spp)", "Render-To-Texture Time (A + B): 1.500 ms"},
      {"lab, sample shading", true, true, aaMsaaSampleShading, aaFxaa, subjectTeapot,
       "Lab: A msaa-sample-shading (4 spp), B fxaa (1 spp)",
       "Render-To-Texture Time (A + B): 1.500 ms"},
      // Another subject than the teapot ends the line.
      {"lab, one half, fence", true, false, aaMsaaA2c, aaOff, subjectFence,
       "Lab: A msaa-a2c (4 spp) on fence", "Render-To-Texture Time: 1.500 ms"},
      {"lab, compare view, glossy", true, true, aaMsaaSampleShading, aaMsaa, subjectGlossy,
       "Lab: A msaa-sample-shading (4 spp), B msaa (4 spp) on glossy",
       "Render-To-Texture Time (A + B): 1.500 ms"},
  };
  // Each row sets all five fields, so none inherits a value from the row before; the loupe's
  // fields are left alone for the labels below.
  for (const InfoLinesCase& c : cases) {
    SCOPED_TRACE(c.name);
    labState.shown = c.shown;
    labState.compare = c.compare;
    labState.mode[labHalfA] = c.modeA;
    labState.mode[labHalfB] = c.modeB;
    labState.subject = c.subject;
    InfoOverlayText text;
    formatLabInfoLines(text);
    EXPECT_STREQ(text.msaa, c.top);
    EXPECT_STREQ(text.renderTime, c.time);
  }
  char label[64];
  formatLoupeLabel(label, sizeof label);
  EXPECT_STREQ(label, "loupe 32 x 32 at (112, 176), x 8");
  // Written straight to the field, so the region's corner stays at (112, 176) while its side
  // becomes 256 / 4 = 64. setLabLoupeZoom would keep the centre instead and move the corner to
  // (96, 160).
  labState.loupeZoom = 4;
  formatLoupeLabel(label, sizeof label);
  EXPECT_STREQ(label, "loupe 64 x 64 at (112, 176), x 4");
  // The lab goes back to its defaults, not to a saved copy as appState does.
  labState = LabState{};
  appState = saved;
}

}  // namespace
