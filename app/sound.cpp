#include "app/sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "assets/read_file.h"
#include "assets/startup.h"
#include "assets/wav.h"
#include "game/board.h"
#include "game/events.h"
#include "game/state.h"
#include "persist/settings.h"

namespace {
enum Effect {
    Shot, Push, Settle, Clear1, Clear2, Clear3, Clear4, Miss, MissCost, Fall,
    GameOverSound, Complete, Best, Tick, Tap, Page, kEffects
};
const char* const kNames[kEffects] = {
    "shot", "push", "settle", "clear1", "clear2", "clear3", "clear4", "miss", "misscost", "fall",
    "gameover", "complete", "best", "tick", "tap", "page",
};

// Few channels, each at most a fifth of full scale: every effect peaks at
// -1 dBFS or below, so even all of them at once stay under full scale.
constexpr int kChannels = 5;
constexpr int kChunkVolume = MIX_MAX_VOLUME / kChannels;
// About a second at the game's 17 ms frames.
constexpr int32_t kNoticeFrames = 60;

Mix_Chunk* chunks[kEffects] = {};
bool deviceOpen = false;
bool soundOn = true;

// QUARV_SOUND_TRACE set: each effect started is named on standard error with
// the number of sample frames mixed before it, so a test can find it in a
// recording of the output.
bool trace = false;
SDL_atomic_t mixedFrames;
int bytesPerFrame = 2;

void countMixed(void*, Uint8*, int len) { SDL_AtomicAdd(&mixedFrames, len / bytesPerFrame); }

// What the screen showed after the previous frame: taps and the TIMED
// countdown are told from the change.
struct Seen {
    bool valid = false;
    ScreenState screen = Menu;
    int32_t pageIndex = 0;
    int32_t timeLeft = 0;
};
Seen seen;

Mix_Chunk* loadEffect(const char* name)
{
    const std::string path = dataDirectory() + name + ".wav";
    std::vector<uint8_t> bytes;
    WavSound decoded;
    std::string why;
    if (!readWholeFile(path.c_str(), bytes, kWavMaxFileBytes + 1)) {
        why = "missing";
    } else if (bytes.size() > kWavMaxFileBytes) {
        why = "too long";
    } else if (decodeWav(bytes.data(), bytes.size(), &decoded, &why)) {
        // The mixer converts the checked file to the device's format.
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
        if (chunk) {
            Mix_VolumeChunk(chunk, kChunkVolume);
            return chunk;
        }
        why = Mix_GetError();
    }
    std::fprintf(stderr, "Quarv: sound %s: %s, played silently\n", path.c_str(), why.c_str());
    return nullptr;
}

void play(Effect effect)
{
    if (!deviceOpen || !soundOn || !chunks[effect]) return;
    // Read before the start: the effect is mixed from this frame on.
    const int mixedBefore = SDL_AtomicGet(&mixedFrames);
    int channel = Mix_PlayChannel(-1, chunks[effect], 0);
    if (channel < 0) {
        // All channels busy: the oldest effect gives way.
        const int oldest = Mix_GroupOldest(-1);
        if (oldest >= 0) {
            Mix_HaltChannel(oldest);
            channel = Mix_PlayChannel(oldest, chunks[effect], 0);
        }
    }
    if (trace && channel >= 0) {
        std::fprintf(stderr, "sound %s %d\n", kNames[effect], mixedBefore);
    }
}

// More groups and bigger shapes sound bigger: one line of three is the
// smallest clear, two groups or a big shape already the third grade.
Effect clearFor(int32_t groups, int32_t matchPoints)
{
    const int64_t size = static_cast<int64_t>(groups) * matchPoints;
    if (size <= 3) return Clear1;
    if (size <= 7) return Clear2;
    if (size <= 15) return Clear3;
    return Clear4;
}

void playShotEvents(const GameEvents& ev)
{
    if (ev.shotsFired > 0) play(Shot);
    if (ev.lanePushes > 0) play(Push);
    if (ev.shotsResolved > 0) {
        play(Settle);
        if (ev.miss) {
            play(ev.missCost ? MissCost : Miss);
        } else {
            play(clearFor(ev.groups, ev.matchPoints));
        }
    }
    if (ev.blocksFallen > 0) play(Fall);
    if (ev.gameOver) play(ev.complete ? Complete : GameOverSound);
}

// Screens the player changed with a tap (the rules only ever switch to the
// game-over panel, which has its own sound).
void playScreenChanges(const GameState& gs)
{
    if (gs.screen != seen.screen) {
        if (gs.screen == NameEntry) {
            // The same test as the "NEW HIGHSCORE!" line on that screen.
            const int32_t* best = bestScoreFor(gs.mode);
            play(best && gs.score == *best ? Best : Tap);
        } else if (gs.screen != GameOver) {
            play(Tap);
        }
    } else if (gs.pageIndex != seen.pageIndex) {
        if (gs.screen == Help) play(Page);
        if (gs.screen == Scores) play(Tap);
    }
}

// One tick as the TIMED clock passes each of 5, 4, 3, 2 and 1 seconds left.
void playCountdown(const GameState& gs)
{
    if (gs.mode != Timed || gs.screen != Playing || seen.screen != Playing) return;
    for (int32_t mark = 5000; mark >= 1000; mark -= 1000) {
        if (seen.timeLeft >= mark && gs.timeLeft < mark) {
            play(Tick);
            return;
        }
    }
}
}  // namespace

void startSound()
{
    soundOn = loadSoundSetting();
    gameState.soundNoticeOn = soundOn;
    trace = std::getenv("QUARV_SOUND_TRACE") != nullptr;
    // 512 frames: about 23 ms from an event to its sound.
    if (Mix_OpenAudio(kWavRate, AUDIO_S16SYS, 1, 512) != 0) {
        std::fprintf(stderr, "Quarv: no sound: %s\n", Mix_GetError());
        return;
    }
    deviceOpen = true;
    Mix_AllocateChannels(kChannels);
    int rate = 0;
    Uint16 format = 0;
    int channels = 1;
    Mix_QuerySpec(&rate, &format, &channels);
    bytesPerFrame = SDL_AUDIO_BITSIZE(format) / 8 * channels;
    if (bytesPerFrame <= 0) bytesPerFrame = 2;
    if (trace) {
        SDL_AtomicSet(&mixedFrames, 0);
        Mix_SetPostMix(countMixed, nullptr);
        std::fprintf(stderr, "sound open %d %d %d\n", rate, channels, kChunkVolume);
    }
    for (int e = 0; e < kEffects; ++e) chunks[e] = loadEffect(kNames[e]);
}

void stopSound()
{
    if (!deviceOpen) return;
    Mix_HaltChannel(-1);
    Mix_SetPostMix(nullptr, nullptr);
    for (Mix_Chunk*& chunk : chunks) {
        Mix_FreeChunk(chunk);
        chunk = nullptr;
    }
    Mix_CloseAudio();
    deviceOpen = false;
}

void toggleSound()
{
    soundOn = !soundOn;
    if (deviceOpen && !soundOn) Mix_HaltChannel(-1);
    gameState.soundNoticeOn = soundOn;
    gameState.soundNoticeFrames = kNoticeFrames;
    // A choice that cannot be written still holds for this session.
    saveSoundSetting(soundOn);
    if (soundOn) play(Tap);
}

void soundAfterFrame()
{
    GameState& gs = gameState;
    if (gs.soundNoticeFrames > 0) gs.soundNoticeFrames -= 1;
    playShotEvents(gameEvents);
    if (seen.valid) {
        playScreenChanges(gs);
        playCountdown(gs);
    }
    seen.valid = true;
    seen.screen = gs.screen;
    seen.pageIndex = gs.pageIndex;
    seen.timeLeft = gs.timeLeft;
}
