// AudioSource.h -- plays clips from an object: one main clip (Play/Stop/Pause) plus any number
// of overlapping one-shots. Advanced and mixed by the AudioSystem in the audio phase.
#pragma once

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Object.h"

namespace engine {

class AudioSource final : public Component {
    ENGINE_COMPONENT(AudioSource)
public:
    AudioClipPtr clip;
    float volume = 1;        // 0..1, read every mix (fades write it each frame)
    float pitch = 1;         // playback rate; 0 holds the position
    bool loop = false;
    bool playOnAwake = true; // plays `clip` whenever the source is enabled
    bool mute = false;
    float spatialBlend = 0;  // 0: flat; 1: attenuated and panned from the listener
    float minDistance = 1;   // full volume within this distance
    float maxDistance = 500; // silent beyond it

    void reflect(Reflector& r) override;
    bool wantsUpdates() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;

    // Starts `clip` from its beginning (restarting it when playing). No clip: a warning.
    void Play();
    // Stops the main clip and every one-shot.
    void Stop();
    void Pause();
    void UnPause();
    // Plays over whatever is playing, at volume x volumeScale; Stop ends it too.
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1);

    // The main clip or a one-shot is playing (paused sources are not).
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    // Seconds into the main clip; setting it seeks (clamped to the clip).
    float time() const;
    void SetTime(float seconds);
    size_t oneShotCount() const { return oneShots_.size(); }

    // Volume after clamping and mute (what the mixer uses before distance).
    float effectiveVolume() const;

private:
    friend class AudioSystem;
    struct Voice {
        AudioClipPtr clip;
        double pos = 0;  // frames into the clip
        float gain = 1;
        // The clip's frame count and rate, read once: clips are immutable and the null mixer
        // advances every voice every frame.
        double frames = 0;
        double rate = 0;
        static Voice Of(AudioClipPtr c, float gain);
    };
    // Moves every voice on by `frames` output frames at `outRate` (0: by seconds at clip rates).
    void AdvanceSeconds(double seconds);
    bool AdvanceVoice(Voice& v, double clipFrames, bool looping);
    void MixInto(float* stereo, int frames, int outRate, float gainL, float gainR);

    Voice main_;
    bool playing_ = false;
    bool paused_ = false;
    std::vector<Voice> oneShots_;
    int slot_ = -1;
};

}  // namespace engine
