#include "app/sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/sound_cues.h"
#include "assets/read_file.h"
#include "app/load_assets.h"
#include "assets/wav.h"
#include "game/events.h"
#include "game/state.h"
#include "persist/settings.h"
#include "render/presentation.h"

namespace {
// Few channels, each at most a fifth of full scale: every effect peaks at
// -1 dBFS or below, so even all of them at once stay under full scale.
constexpr int kChannels = 5;
constexpr int kChunkVolume = MIX_MAX_VOLUME / kChannels;
// About a second at the game's 17 ms frames.
constexpr int32_t kNoticeFrames = 60;

Mix_Chunk* chunks[kSoundCues] = {};
bool deviceTried = false;
bool deviceOpen = false;
bool soundOn = true;
ScreenSeen seen;

// QUARV_SOUND_TRACE set: "sound open RATE CHANNELS VOLUME" once, then each
// effect started as "sound NAME FRAMES" on standard error, FRAMES being the
// sample frames mixed before it, so a test can find it in a recording.
bool trace = false;
SDL_atomic_t mixedFrames;
int bytesPerFrame = 2;

void countMixed(void*, Uint8*, int len) { SDL_AtomicAdd(&mixedFrames, len / bytesPerFrame); }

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
        SDL_RWops* file = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        Mix_Chunk* chunk = Mix_LoadWAV_RW(file, 1);
        if (chunk) {
            Mix_VolumeChunk(chunk, kChunkVolume);
            return chunk;
        }
        why = Mix_GetError();
    }
    std::fprintf(stderr, "Quarv: sound %s: %s, played silently\n", path.c_str(), why.c_str());
    return nullptr;
}

void play(SoundCue cue)
{
    if (!deviceOpen || !soundOn || !chunks[cue]) return;
    // Read before the start: the effect is mixed from this position on.
    const int mixedBefore = SDL_AtomicGet(&mixedFrames);
    int channel = Mix_PlayChannel(-1, chunks[cue], 0);
    if (channel < 0) {
        // All channels busy: the oldest effect gives way.
        const int oldest = Mix_GroupOldest(-1);
        if (oldest >= 0) {
            Mix_HaltChannel(oldest);
            channel = Mix_PlayChannel(oldest, chunks[cue], 0);
        }
    }
    if (trace && channel >= 0) std::fprintf(stderr, "sound %s %d\n", kSoundCueNames[cue], mixedBefore);
}
}  // namespace

void loadSoundChoice(Presentation& p)
{
    soundOn = loadSoundSetting();
    p.soundNoticeOn = soundOn;
}

void openSound()
{
    if (deviceTried) return;
    deviceTried = true;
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
    for (int cue = 0; cue < kSoundCues; ++cue) chunks[cue] = loadEffect(kSoundCueNames[cue]);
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
    deviceTried = false;
}

void toggleSound(Presentation& p)
{
    soundOn = !soundOn;
    if (deviceOpen && !soundOn) Mix_HaltChannel(-1);
    p.soundNoticeOn = soundOn;
    p.noticeText.clear();
    p.soundNoticeFrames = kNoticeFrames;
    // A choice that cannot be written still holds for this session.
    saveSoundSetting(soundOn);
    if (soundOn) play(TapCue);
}

void soundAfterFrame(const Midend& m)
{
    for (SoundCue cue : soundCues(m.events, seen, m)) play(cue);
    seen = seenAfterFrame(m);
}
