#pragma once

#include <QtGlobal>

// The time the window's thread gives, in each pass of its event loop, to the work it does a step at
// a time (a long plan's table rows, its flight log, the map's route labels): their timers fall due
// in the same pass, and each within a budget of its own would hold the window for all of them
// together. Every step asks how much of the pass's budget its steps have left. Thread of the
// caller; nothing to set up.
class PassBudget
{
public:
    // What the steps of one pass may take together.
    static constexpr qint64 kPassMs = 8;

    // Milliseconds left for steps in this pass of the calling thread's event loop, counted from the
    // pass's first step; 0 once they have spent the budget. A step always does its least (a row, a
    // label) and leaves the rest to the next pass.
    static qint64 LeftMs();
};
