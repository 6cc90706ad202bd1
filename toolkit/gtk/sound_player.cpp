// Sounds played through GStreamer: sound files each in its own playbin, and
// the sound channels' WAVE images from memory; each started without waiting
// for it to end (unless asked to), ended sounds freed at the next call or at
// exit.
#include <gio/gio.h>
#include <gst/gst.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "toolkit/base/error_message.h"
#include "toolkit/base/files.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/regular_files.h"
#include "toolkit/ui/sound.h"
#include "toolkit/gtk/platform_services.h"
#include "toolkit/gtk/sound_player_testing.h"

namespace {

constexpr int kMaxSounds = 8;
constexpr guint kPlayAudioOnly = 1u << 1;  // playbin's "audio" flag
// Long enough to decode the first buffer, short enough never to hang on an
// output that does not answer.
constexpr GstClockTime kPrerollTimeout = 3 * GST_SECOND;

GstElement* gSounds[kMaxSounds];
const char* gOutputElement = nullptr;
bool gStarted = false;

bool StartGStreamer() {
  if (gStarted) return true;
  GError* error = nullptr;
  if (!gst_init_check(nullptr, nullptr, &error)) {
    SystemDependantLog("GStreamer can't start : %s", error ? error->message : "");
    g_clear_error(&error);
    return false;
  }
  std::atexit(KivoGstStopAllSounds);
  gStarted = true;
  return true;
}

void Dispose(GstElement*& pipeline) {
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
  pipeline = nullptr;
}

// Frees the sounds that reached their end or failed.
void FreeEndedSounds() {
  for (GstElement*& sound : gSounds) {
    if (!sound) continue;
    GstBus* bus = gst_element_get_bus(sound);
    GstMessage* message =
        gst_bus_pop_filtered(bus, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    gst_object_unref(bus);
    if (message) {
      gst_message_unref(message);
      Dispose(sound);
    }
  }
}

void Keep(GstElement* pipeline) {
  for (GstElement*& sound : gSounds) {
    if (!sound) {
      sound = pipeline;
      return;
    }
  }
  // Every place taken: the oldest sound stops.
  Dispose(gSounds[0]);
  for (int i = 1; i < kMaxSounds; ++i) gSounds[i - 1] = gSounds[i];
  gSounds[kMaxSounds - 1] = pipeline;
}

// Pauses the pipeline until it decoded its first buffer; false (the
// pipeline disposed) when it cannot.
bool Preroll(GstElement*& pipeline) {
  GstStateChangeReturn result = gst_element_set_state(pipeline, GST_STATE_PAUSED);
  if (result == GST_STATE_CHANGE_ASYNC) result = gst_element_get_state(pipeline, nullptr, nullptr, kPrerollTimeout);
  if (result == GST_STATE_CHANGE_FAILURE || result == GST_STATE_CHANGE_ASYNC) {
    Dispose(pipeline);
    return false;
  }
  return true;
}

GstElement* MakeOutput() {
  return gst_element_factory_make(gOutputElement ? gOutputElement : "autoaudiosink", nullptr);
}

// A playbin for the file, or null.
GstElement* FilePipeline(const gchar* uri) {
  GstElement* pipeline = gst_element_factory_make("playbin", nullptr);
  GstElement* output = MakeOutput();
  if (!pipeline || !output) {
    if (pipeline) gst_object_unref(pipeline);
    if (output) gst_object_unref(output);
    return nullptr;
  }
  g_object_set(pipeline, "uri", uri, "audio-sink", output, "flags", kPlayAudioOnly, nullptr);
  return pipeline;
}

// A pipeline reading a WAVE image from a copy of the bytes, or null.
GstElement* WavePipeline(const void* bytes, int32_t size) {
  GstElement* pipeline = gst_pipeline_new(nullptr);
  GstElement* parts[] = {gst_element_factory_make("giostreamsrc", nullptr),
                         gst_element_factory_make("wavparse", nullptr),
                         gst_element_factory_make("audioconvert", nullptr),
                         gst_element_factory_make("audioresample", nullptr), MakeOutput()};
  bool complete = pipeline != nullptr;
  for (GstElement* part : parts) complete = complete && part;
  if (!complete) {
    for (GstElement* part : parts)
      if (part) gst_object_unref(part);
    if (pipeline) gst_object_unref(pipeline);
    return nullptr;
  }
  GBytes* copy = g_bytes_new(bytes, static_cast<gsize>(size));
  GInputStream* stream = g_memory_input_stream_new_from_bytes(copy);
  g_bytes_unref(copy);
  g_object_set(parts[0], "stream", stream, nullptr);
  g_object_unref(stream);
  for (GstElement* part : parts) gst_bin_add(GST_BIN(pipeline), part);
  if (!gst_element_link_many(parts[0], parts[1], parts[2], parts[3], parts[4], nullptr)) {
    gst_object_unref(pipeline);
    return nullptr;
  }
  return pipeline;
}

// The element the pipeline sends its sound to.
GstElement* OutputOf(GstElement* pipeline) {
  GstElement* output = nullptr;
  if (g_object_class_find_property(G_OBJECT_GET_CLASS(pipeline), "audio-sink")) {
    g_object_get(pipeline, "audio-sink", &output, nullptr);  // a playbin: a reference of our own
    return output;
  }
  GstIterator* sinks = gst_bin_iterate_sinks(GST_BIN(pipeline));
  GValue item = G_VALUE_INIT;
  if (gst_iterator_next(sinks, &item) == GST_ITERATOR_OK) output = GST_ELEMENT(g_value_dup_object(&item));
  g_value_unset(&item);
  gst_iterator_free(sinks);
  return output;
}

// True when the automatic output found no audio device and fell back to a
// fake one, which would swallow the sound while reporting success.
bool OutputIsFake(GstElement* pipeline) {
  GstElement* output = OutputOf(pipeline);
  if (!output) return true;
  bool fake = false;
  if (GST_IS_BIN(output) && !gOutputElement) {
    GstIterator* children = gst_bin_iterate_sinks(GST_BIN(output));
    GValue item = G_VALUE_INIT;
    fake = true;
    while (gst_iterator_next(children, &item) == GST_ITERATOR_OK) {
      auto* child = GST_ELEMENT(g_value_get_object(&item));
      GstElementFactory* factory = gst_element_get_factory(child);
      if (factory && std::strcmp(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)), "fakesink") != 0) {
        fake = false;
      }
      g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(children);
  }
  gst_object_unref(output);
  return fake;
}

// Prerolls the pipeline, checks its output and starts it; the playing
// pipeline is kept. False (the pipeline disposed) when it does not play.
bool Start(GstElement* pipeline, const char* what) {
  if (!pipeline || !Preroll(pipeline)) return false;
  if (OutputIsFake(pipeline)) {
    Dispose(pipeline);
    SystemDependantLog("%s: no audio output", what);
    return false;
  }
  if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    Dispose(pipeline);
    return false;
  }
  Keep(pipeline);
  return true;
}

// Waits for the sound to end (or fail), at most its length and a second.
void WaitForEnd(GstElement* pipeline) {
  gint64 length = 0;
  if (!gst_element_query_duration(pipeline, GST_FORMAT_TIME, &length) || length < 0) length = 0;
  GstBus* bus = gst_element_get_bus(pipeline);
  GstMessage* message = gst_bus_timed_pop_filtered(bus, static_cast<GstClockTime>(length) + GST_SECOND,
                                                   static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
  if (message) gst_message_unref(message);
  gst_object_unref(bus);
}

}  // namespace

namespace {

// An AIFF file, which no player of the platform's base plug-ins reads, is
// read here into a WAVE image: 1 when it plays, 0 when it cannot be read or
// played, -1 when the file is no AIFF (the file player's turn). A sound file
// is a regular file: a name that stands for anything else (a pipe, which
// the player would wait on, a device read without end) is refused at once
// and not played.
int32_t PlayAiffFile(const char* path) {
  if (!path || !*path) return -1;
  int64_t size = 0;
  OSErr refused = noErr;
  FILE* file = KivoFOpenToRead(path, &size, &refused);
  if (!file) return refused == fnfErr ? -1 : 0;
  std::vector<char> bytes(static_cast<size_t>(std::min<int64_t>(size, 12)));
  const bool aiff = bytes.size() == 12 && std::fread(bytes.data(), 1, 12, file) == 12 &&
              std::memcmp(bytes.data(), "FORM", 4) == 0 && std::memcmp(bytes.data() + 8, "AIFF", 4) == 0;
  bool whole = false;
  if (aiff && size <= 0x7FFFFFFF) {
    bytes.resize(static_cast<size_t>(size));
    whole = std::fread(bytes.data() + 12, 1, bytes.size() - 12, file) == bytes.size() - 12;
  }
  std::fclose(file);
  Handle wave = nullptr;
  const OSErr err = whole ? KivoConvertAiffToWave(bytes.data(), static_cast<int32_t>(size), &wave)
                          : static_cast<OSErr>(badFormat);
  if (!aiff) return -1;
  if (err != noErr || !wave) {
    SystemDependantLog("SystemDependantPlaySoundFile err %d on '%s'", err, path);
    return 0;
  }
  const bool played = SystemDependantPlayWave(*wave, GetHandleSize(wave), true);
  DisposeHandle(wave);
  if (!played) {
    SystemDependantLog("SystemDependantPlaySoundFile err on '%s'", path);
    return 0;
  }
  SystemDependantLog("SystemDependantPlaySoundFile play '%s'", path);
  return 1;
}

}  // namespace

int32_t KivoGstPlaySoundFile(const char* path) {
  if (const int32_t aiff = PlayAiffFile(path); aiff >= 0) return aiff;
  GError* error = nullptr;
  gchar* uri = path && *path ? gst_filename_to_uri(path, &error) : nullptr;
  g_clear_error(&error);
  if (!uri || !StartGStreamer()) {
    SystemDependantLog("SystemDependantPlaySoundFile can't open file '%s'", path ? path : "");
    g_free(uri);
    return 0;
  }
  FreeEndedSounds();
  GstElement* pipeline = FilePipeline(uri);
  g_free(uri);
  if (!Start(pipeline, "SystemDependantPlaySoundFile")) {
    SystemDependantLog("SystemDependantPlaySoundFile err on '%s'", path);
    return 0;
  }
  SystemDependantLog("SystemDependantPlaySoundFile play '%s'", path);
  return 1;
}

bool SystemDependantPlayWave(const void* bytes, int32_t size, bool async) {
  if (!bytes || size <= 0 || !StartGStreamer()) return false;
  FreeEndedSounds();
  GstElement* pipeline = WavePipeline(bytes, size);
  if (!Start(pipeline, "SystemDependantPlayWave")) {
    SystemDependantLog("SystemDependantPlayWave: the sound (%d bytes) can't be played", size);
    return false;
  }
  if (!async) WaitForEnd(pipeline);
  return true;
}

void KivoGstStopAllSounds() {
  for (GstElement*& sound : gSounds) {
    if (sound) Dispose(sound);
  }
}

void KivoSetSoundOutputElement(const char* factoryName) { gOutputElement = factoryName; }
