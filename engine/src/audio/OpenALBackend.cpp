#include "audio/OpenALBackend.h"

#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include "engine/core/Log.h"

namespace engine {

namespace {

// OpenAL Soft refuses pitches outside this range.
constexpr float kMinPitch = 0.01f;
constexpr float kMaxPitch = 10.0f;

#ifndef __EMSCRIPTEN__
// ALSA's messages (about a missing sound card, say) as the game's debug lines instead of stderr.
extern "C" void AlsaMessage(const char* file, int line, const char* function, int err, const char* format,
                            ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (err != 0)
        Log::Debug("ALSA: {} ({}:{} {}: error {})", text, file ? file : "?", line, function ? function : "?",
                   err);
    else
        Log::Debug("ALSA: {} ({}:{} {})", text, file ? file : "?", line, function ? function : "?");
}
#endif

// The sound library and the system's sound layer under it speak at the game's log level, once per
// process and before the library's first call reads its settings.
void RouteSoundLibraryMessages() {
#ifndef __EMSCRIPTEN__
    static bool routed = false;
    if (routed) return;
    routed = true;
    // OpenAL Soft (1.19) has no log callback: its own lines (to stderr) come only at the debug level.
    // A level the player set in the environment wins.
    setenv("ALSOFT_LOGLEVEL", Log::Level() == LogLevel::Debug ? "3" : "0", 0);
    // OpenAL Soft loads ALSA itself; the library is loaded once per process, so the handler set on
    // our handle is the one its calls use. The handle stays open for as long as they may.
    if (void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL)) {
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(AlsaMessage);
    }
#endif
}

}  // namespace

std::unique_ptr<OpenALBackend> OpenALBackend::OpenDevice(const std::string& deviceName, std::string& error) {
    RouteSoundLibraryMessages();
    ALCdevice* device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    if (!device) {
        error = deviceName.empty() ? "the default device cannot be opened"
                                   : "the device '" + deviceName + "' cannot be opened";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context) {
        error = "the device '" + deviceName + "' refused a context";
        alcCloseDevice(device);
        return nullptr;
    }
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    return std::unique_ptr<OpenALBackend>(
        new OpenALBackend(device, context, false, std::string("OpenAL: ") + (name ? name : "device")));
}

std::unique_ptr<OpenALBackend> OpenALBackend::OpenLoopback(int frequency, std::string& error) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "the sound library has no loopback device";
        return nullptr;
    }
    // Extension functions are looked up by name at run time, and a null result is treated below
    // like a device that did not open.
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    ALCdevice* device = openLoopback ? openLoopback(nullptr) : nullptr;
    if (!device) {
        error = "the loopback device cannot be opened";
        return nullptr;
    }
    // Pairs of name and value, ended by 0. Render counts on stereo floats: 512 frames fill 1024
    // floats of its output.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 frequency,
                                 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context) {
        error = "the loopback device refused a stereo float context";
        alcCloseDevice(device);
        return nullptr;
    }
    return std::unique_ptr<OpenALBackend>(new OpenALBackend(device, context, true, "OpenAL: loopback"));
}

OpenALBackend::OpenALBackend(ALCdevice* device, ALCcontext* context, bool loopback, std::string name)
    : device_(device), context_(context), loopback_(loopback), name_(std::move(name)) {
    MakeCurrent();
    // Every sound is flat (no position): the listener stays at the origin and sources play at it.
    alDistanceModel(AL_NONE);
}

// The order matters: sources let go of their buffers first, because OpenAL will not delete a
// buffer in use, and the context must outlive both. The device closes last.
OpenALBackend::~OpenALBackend() {
    MakeCurrent();
    for (auto& [voice, source] : voices_) freeSources_.push_back(source);
    for (ALuint source : freeSources_) {
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        alDeleteSources(1, &source);
    }
    for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer.id);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

void OpenALBackend::MakeCurrent() const {
    // Each runtime may own a device; the one being driven is made current.
    if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
}

// The map is keyed by address, so a hit counts only if the weak pointer still leads to this same
// clip. Returns 0 on failure, which StartVoice turns into -1.
ALuint OpenALBackend::BufferFor(const AudioClipPtr& clip) {
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end() && it->second.clip.lock() == clip) return it->second.id;
    if (it != buffers_.end()) {  // an older clip that lived at the same address
        alDeleteBuffers(1, &it->second.id);
        buffers_.erase(it);
    }
    ALuint id = 0;
    // Clears any older error, so the check after the upload speaks for this upload alone.
    alGetError();
    alGenBuffers(1, &id);
    const ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    const auto bytes = static_cast<ALsizei>(clip->data().size() * sizeof(std::int16_t));
    alBufferData(id, format, clip->data().data(), bytes, clip->frequency());
    if (alGetError() != AL_NO_ERROR) {
        Log::Error("The sound clip '{}' cannot be handed to the sound device", clip->name());
        alDeleteBuffers(1, &id);
        return 0;
    }
    buffers_[clip.get()] = {clip, id};
    return id;
}

// Pooled sources keep the position set when they were made; loop, gain and pitch are stale until
// Apply sets them.
ALuint OpenALBackend::TakeSource() {
    if (!freeSources_.empty()) {
        ALuint s = freeSources_.back();
        freeSources_.pop_back();
        return s;
    }
    ALuint s = 0;
    alGetError();
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR) return 0;  // out of voices: this one stays silent
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(s, AL_POSITION, 0, 0, 0);
    return s;
}

void OpenALBackend::Apply(ALuint source, const VoiceSettings& settings) const {
    alSourcei(source, AL_LOOPING, settings.loop ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_GAIN, std::max(0.0f, settings.gain));
    // NaN would slip through clamp, so it becomes normal speed. A pitch of 0 becomes 0.01 and 20
    // becomes 10.
    const float pitch = std::isnan(settings.pitch) ? 1.0f : std::clamp(settings.pitch, kMinPitch, kMaxPitch);
    alSourcef(source, AL_PITCH, pitch);
}

int OpenALBackend::StartVoice(const AudioClipPtr& clip, const VoiceSettings& settings) {
    if (!clip) return -1;
    MakeCurrent();
    const ALuint buffer = BufferFor(clip);
    if (buffer == 0) return -1;
    const ALuint source = TakeSource();
    if (source == 0) return -1;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    Apply(source, settings);
    alSourcePlay(source);
    // Sources are reused but voice numbers count upwards, so the number of a stopped voice finds
    // nothing instead of steering the sound that took over its source.
    const int voice = nextVoice_++;
    voices_[voice] = source;
    return voice;
}

void OpenALBackend::UpdateVoice(int voice, const VoiceSettings& settings) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    MakeCurrent();
    Apply(it->second, settings);
}

void OpenALBackend::StopVoice(int voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    MakeCurrent();
    alSourceStop(it->second);
    // Detaching the buffer lets EndFrame delete it later, even while the source waits in the pool.
    alSourcei(it->second, AL_BUFFER, 0);
    freeSources_.push_back(it->second);
    voices_.erase(it);
}

void OpenALBackend::EndFrame() {
    MakeCurrent();
    // Buffers of clips nobody holds any more (a voice holds its clip while it sounds).
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.id);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
}

bool OpenALBackend::Render(float* out, int frames) {
    if (!loopback_ || frames <= 0) return false;
    // Looked up on the first loopback call and kept for later ones.
    static auto render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!render) return false;
    MakeCurrent();
    render(device_, out, frames);
    return true;
}

}  // namespace engine
