#pragma once

class GameSoundManager;

// The game's sound table: every music and effect id with its file. The start-up screen registers it once per
// process, music first, each id in increasing order.
struct GameSoundFile {
    int id;
    const char* path;
};

// Music 1 (menus) and 2 to 4 (the battle, by the map's module).
extern const GameSoundFile kGameMusicFiles[4];
// Effects 100 to 158; 143 has no file, 131 and 132 share one.
extern const GameSoundFile kGameEffectFiles[58];

// setBgMusic for every music id, then setSoundEff for every effect id, in table order (each also preloads).
void registerGameSoundTable(GameSoundManager* sound);
