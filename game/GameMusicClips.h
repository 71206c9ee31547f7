// GameMusicClips.h -- the game scenes' music, synthesised once at start so the game ships no audio files.
#pragma once

namespace captive {

// Registers "AmbientNight", "MusicCalm" and "MusicChase" unless clips of those names exist.
void registerGameMusicClips();

}  // namespace captive
