#pragma once

#include <QtGlobal>

// The time the window's thread gives, in each pass of its event loop, to the work it does a step at
// a time (a long plan's table rows, its flight log, the map's route labels): their timers fall due
// in the same pass, often behind other work, and each within a budget of its own would hold the
// window for all of them together. Thread of the caller; nothing to set up.
class PassBudget
{
public:
    // What a pass may take, its other work and such steps together.
    static constexpr qint64 kPassMs = 8;

    // Milliseconds left of this pass of the calling thread's event loop; 0 once the pass has taken
    // the budget, whatever took it.
    static qint64 LeftMs();
};

// One kind of step's turns: it waits for the next pass when this one has no budget left, but never
// two passes in a row, so that it always goes on (then doing its least: a row, a label).
class PassStep
{
public:
    // True when the step runs in this pass.
    bool Due();

private:
    bool m_waited = false;
};
