// What the lab's keys do to its state: M and N the next available mode of half A or B,
// C the compare view, Z the loupe, S the subject, the arrows the loupe's region, P and '.'
// the model's turn paused and stepped, and space msaa <-> off for half A. Each prints one
// line of the new state. No GL call.
#pragma once

// How far an arrow key moves the loupe's region, in texels.
inline constexpr int loupeStep = 4;

// Half A's mode.
void setLabModeA(int mode);
// Either half's mode, half A's through setLabModeA.
void setLabMode(int half, int mode);

// A half to a mode picked by name or number (the page's selects), where the driver can
// draw it; prints the new state. False, and nothing changed, where it cannot.
bool chooseLabMode(int half, int mode);

// The next mode after the half's current one that the driver can draw.
void nextLabMode(int half);

// What every mode draws (lab/lab_subjects.h); nothing printed, the lab not shown.
void setLabSubject(int subject);
// S: the next subject, the lab shown and its state printed.
void nextLabSubject();

void toggleLabCompare();
void toggleLabLoupe();

// P and '.': the turn paused or resumed, and stepped one frame while paused
// (frame/turn_clock.h). Lab keys like the rest: they show the lab.
void toggleLabTurnPause();
void stepLabTurn();

// L: linear light <-> gamma, where the driver has linear light; prints "Lab: linear
// light", "Lab: gamma", or why linear light is unavailable.
void toggleLabLinearLight();

// Moves the loupe's region by whole texels, kept inside the off-screen image.
void moveLabLoupe(int dx, int dy);

// The loupe's enlargement, one of loupeZooms: the region keeps its centre where the image
// leaves room, and "Loupe x 4: 64 x 64 at 96, 160" is printed. False, and nothing changed,
// for any other zoom.
bool setLabLoupeZoom(int zoom);

// Space in the lab: half A from msaa to off, from any other mode to msaa, and the MSAA
// line printed as the plain program prints it.
void toggleLabMsaa();

// "Lab: A msaa, B off, compare off, loupe off", and ", subject fence" for a subject other
// than the teapot.
void printLabState();
