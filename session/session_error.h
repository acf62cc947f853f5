// Why a command of the session failed or was refused, and what it tells besides: one list for
// every front end, each of which turns them into its own words in one table.
#pragma once

enum class SessionError {
    none,
    noPort,            // the port did not open
    portInUse,         // ... because another program holds it
    portMissing,       // ... because no such device exists
    wrongReply,        // something answered, not a KYR
    initialiseFailed,  // loading and resetting the board failed
    connectFailed,     // connecting ended without a ready board
    startFailed,       // "Activar Start"
    cycleFailed,       // a cycle step
    instructionFailed, // an instruction step
    clockOnFailed,
    clockOffFailed,
    stateReadFailed,
    notConnected,    // refused: no board is connected
    busy,            // refused: a run holds the board
    noProgram,       // refused: nothing to load
    waitingForStart, // the control unit waits for the start signal
    // going back
    nothingToStepBack,      // no step since the program was started
    stepBackAfterFreeClock, // a replay cannot repeat what the free clock ran
    stepBackAfterEdit,      // ... nor a cell written by hand
    stepBackOverFreeClock,  // what the free clock ran is kept nowhere, to go back over
    replayFailed,           // a request of the replay failed
    replayDiverged,         // the replay did not arrive where the step back meant to go
    replayStopped,          // the user stopped the replay on its way
    // the board is another's
    boardClaimed,       // refused: another debugger (or kyrrun's run) has claimed it
    boardUsedElsewhere, // a program that is not ours used it since our last request
};

enum class SessionNotice {
    started,           // a run started the program first, as "Activar Start" does
    portHeldElsewhere, // the presence check found the port held by another program
    freeClockBlind,    // the free clock runs where its counters cannot be followed
    sendingData,       // the user's data memory goes to the board with the program
    replaying,         // a step back starts the program over and repeats its steps
    modelDiffers,      // a run's board and its shadow model parted: single steps from there
};
