// The graph's axes as arithmetic over the view state: the value axes taken
// from the channel headers, the step and alignment of a value axis, and the
// step and label spacing of the time axis.
#pragma once

#include "views/view_state.h"

#include <cstdint>

class CKVPCDoc;

// Sets both value axes (and their decimals) from the measured values of the
// used channels: their header extremes, or where one of those is an open or
// short mark, the extremes of their samples without the marks. An axis
// without measured values, or whose top would not lie above its bottom,
// becomes 6000/0 (temperature) or 10000/0 (voltage).
void SetAxesFromData(const CKVPCDoc& doc, CViewState& st);

// 1 when a used channel belongs to the axis (the temperature axis needs one
// with a measured value among its header extremes).
int AxisExists(const CKVPCDoc& doc, int nAxis);

struct CValueAxisStep {
    int nTop = 0;
    int nBottom = 0;
    int nStep = 0;  // < 0: only top and bottom are labelled
};

// Step of value axis nAxis and the top and bottom it aligns to, from the
// state's limits, anchor and edit flags. Applied twice it gives the same
// result as once.
CValueAxisStep ValueAxisStep(const CViewState& st, int nAxis);

// Aligns both value axes of the state (what the redraw does before drawing).
void AlignValueAxes(CViewState& st);

struct CTimeAxisStep {
    int64_t nSpan = 1;       // S, in the unit (hours for the date unit)
    int64_t nMinor = 1;      // m
    double dPitch = 0;       // p, logical units per minor step
    int nLabelEvery = 1;     // e
};

// nLabelWidth: the digit width u of the graph font; s the display size.
CTimeAxisStep TimeAxisStep(const CViewState& st, double u);
