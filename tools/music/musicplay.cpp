// musicplay.cpp - plays an XM module through SDL_mixer the way the game
// does (music volume 128) and prints the peak and RMS of the mixed output.
//
// A post-mix hook sees every buffer SDL_mixer hands to the audio driver, so
// the figures are what the player hears. Run headless with
// SDL_AUDIODRIVER=dummy (or =disk with SDL_DISKAUDIOFILE to capture it).
#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Meter {
  double sumSquares = 0;
  long long samples = 0;
  int peak = 0;
};

void measure(void* user, Uint8* stream, int len) {
  auto* m = static_cast<Meter*>(user);
  const auto* s = reinterpret_cast<const Sint16*>(stream);
  for (int i = 0; i < len / 2; ++i) {
    const int v = s[i];
    m->sumSquares += static_cast<double>(v) * v;
    m->peak = std::max(m->peak, std::abs(v));
  }
  m->samples += len / 2;
}

double dbfs(double value) { return 20.0 * std::log10(std::max(value, 1e-9) / 32768.0); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: musicplay FILE.xm SECONDS\n", stderr);
    return 1;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.empty()) {
    std::fprintf(stderr, "musicplay: cannot read %s\n", argv[1]);
    return 1;
  }
  if (SDL_Init(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 1024) != 0) {
    std::fprintf(stderr, "musicplay: no audio: %s\n", SDL_GetError());
    return 1;
  }
  SDL_RWops* rw = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
  Mix_Music* music = Mix_LoadMUS_RW(rw);
  SDL_FreeRW(rw);
  if (!music) {
    std::fprintf(stderr, "musicplay: %s does not load: %s\n", argv[1], Mix_GetError());
    return 1;
  }
  Meter meter;
  Mix_SetPostMix(measure, &meter);
  Mix_VolumeMusic(128);
  Mix_PlayMusic(music, -1);
  SDL_Delay(static_cast<Uint32>(std::atof(argv[2]) * 1000));
  Mix_SetPostMix(nullptr, nullptr);
  Mix_HaltMusic();
  Mix_FreeMusic(music);
  Mix_CloseAudio();
  SDL_Quit();
  const double rms = meter.samples ? std::sqrt(meter.sumSquares / static_cast<double>(meter.samples)) : 0;
  std::printf("%s: peak %.1f dBFS, rms %.1f dBFS\n", argv[1], dbfs(meter.peak), dbfs(rms));
  return 0;
}
