// The browser build's stand-in for OpenAL Soft's extension header: Emscripten's OpenAL has no
// alext.h. Only the loopback device (ALC_SOFT_loopback) is named by the engine; the browser does
// not offer it, and the engine checks alcIsExtensionPresent before using it.
#pragma once

#include <AL/alc.h>

#define ALC_FORMAT_CHANNELS_SOFT 0x1990
#define ALC_FORMAT_TYPE_SOFT 0x1991
#define ALC_STEREO_SOFT 0x1501
#define ALC_FLOAT_SOFT 0x1406

typedef ALCdevice* (*LPALCLOOPBACKOPENDEVICESOFT)(const ALCchar* deviceName);
typedef void (*LPALCRENDERSAMPLESSOFT)(ALCdevice* device, ALCvoid* buffer, ALCsizei samples);
