// Sound files played through GStreamer: each sound in its own playbin,
// started without waiting for it to end; ended sounds are freed at the next
// call or at exit.
#include <gst/gst.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "toolkit/base/error_message.h"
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

// A paused pipeline that decoded its first buffer, or null.
GstElement* Preroll(const gchar* uri) {
  GstElement* pipeline = gst_element_factory_make("playbin", nullptr);
  GstElement* output = gst_element_factory_make(gOutputElement ? gOutputElement : "autoaudiosink", nullptr);
  if (!pipeline || !output) {
    if (pipeline) gst_object_unref(pipeline);
    if (output) gst_object_unref(output);
    return nullptr;
  }
  g_object_set(pipeline, "uri", uri, "audio-sink", output, "flags", kPlayAudioOnly, nullptr);
  GstStateChangeReturn result = gst_element_set_state(pipeline, GST_STATE_PAUSED);
  if (result == GST_STATE_CHANGE_ASYNC) result = gst_element_get_state(pipeline, nullptr, nullptr, kPrerollTimeout);
  if (result == GST_STATE_CHANGE_FAILURE || result == GST_STATE_CHANGE_ASYNC) {
    Dispose(pipeline);
    return nullptr;
  }
  return pipeline;
}

// True when the automatic output found no audio device and fell back to a
// fake one, which would swallow the sound while reporting success.
bool OutputIsFake(GstElement* pipeline) {
  GstElement* output = nullptr;
  g_object_get(pipeline, "audio-sink", &output, nullptr);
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

}  // namespace

int32_t KivoGstPlaySoundFile(const char* path) {
  GError* error = nullptr;
  gchar* uri = path && *path ? gst_filename_to_uri(path, &error) : nullptr;
  g_clear_error(&error);
  if (!uri || !StartGStreamer()) {
    SystemDependantLog("SystemDependantPlaySoundFile can't open file '%s'", path ? path : "");
    g_free(uri);
    return 0;
  }
  FreeEndedSounds();
  GstElement* pipeline = Preroll(uri);
  g_free(uri);
  if (pipeline && OutputIsFake(pipeline)) {
    Dispose(pipeline);
    SystemDependantLog("SystemDependantPlaySoundFile: no audio output");
  }
  if (!pipeline || gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    if (pipeline) Dispose(pipeline);
    SystemDependantLog("SystemDependantPlaySoundFile err on '%s'", path);
    return 0;
  }
  SystemDependantLog("SystemDependantPlaySoundFile play '%s'", path);
  Keep(pipeline);
  return 1;
}

void KivoGstStopAllSounds() {
  for (GstElement*& sound : gSounds) {
    if (sound) Dispose(sound);
  }
}

void KivoSetSoundOutputElement(const char* factoryName) { gOutputElement = factoryName; }
