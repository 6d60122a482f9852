#pragma once

#include "replay/replay.h"

#include <string>

// A binding around the active one that passes every call through and, from each game's start
// to its end, keeps what came back: one stream per seam member that hands the game something.
// The menu between games is not kept. Each finished game goes to onGame.
struct RecordingSetup {
    std::string gameVersion;
    std::string build;
    std::string dataFolder = "data"; // where the sprites it takes the digests of lie
    void (*onGame)(const Replay& replay) = nullptr;
};

// Pushed over the installed binding.
void startRecording(const RecordingSetup& setup);
// Pops it again; a game still running is dropped.
void stopRecording();
