/*
 * Puts blocking calls on top of the sound server's asynchronous requests. A query takes the
 * connection's lock, sends a request with a result structure on its own stack as the user pointer,
 * and waits while the reply callback fills that structure on the loop thread and signals. Calls
 * that wait in this way are refused on the loop thread, which would have to deliver the reply.
 * Streams and clips share the same connection; the clip calls are passed on to it after a check of
 * the format or the calling thread.
 */
#include "platform/audio/SoundSystem.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/audio/Connection.h"
#include "platform/audio/SoundStream.h"
#include "platform/base/PlatformLog.h"

namespace sound {
namespace {

// Lives on the stack of the waiting call. It carries the connection because the reply callback
// gets one user pointer and has to signal through it.
struct ListResult {
    const Connection* connection;
    std::vector<DeviceInfo> devices;
};

// What a volume query brings back. found stays false unless a device entry arrives, which tells an
// unknown device from one at volume 0.
struct VolumeResult {
    const Connection* connection;
    bool found = false;
    float volume = 0;
    bool mute = false;
    pa_channel_map map{};
};

// The pointer returned for a non-empty name belongs to that string, so name must outlive its use.
// An empty name becomes the server's own alias for the default device, which the server resolves
// when it handles the request.
const char* DeviceName(DeviceKind kind, const std::string& name) {
    if (!name.empty()) return name.c_str();
    return kind == DeviceKind::Sink ? "@DEFAULT_SINK@" : "@DEFAULT_SOURCE@";
}

// One body serves sinks and sources because both info types name these fields alike. libpulse
// calls it with eol 0 for an entry and with another value, without an entry, at the end or on an
// error; each call signals, so the waiting thread can look at the operation again.
template <typename Info>
void ReadVolume(const Info* info, int eol, VolumeResult& result) {
    if (eol == 0 && info) {
        result.found = true;
        // The average is taken on the server's cubic scale and converted afterwards: a stereo
        // device with one channel at full and one at zero averages to half, which is 0.125 as a
        // linear factor, not 0.5.
        result.volume = static_cast<float>(pa_sw_volume_to_linear(pa_cvolume_avg(&info->volume)));
        result.mute = info->mute != 0;
        result.map = info->channel_map;
    }
    result.connection->Signal();
}

// Shared reply for the calls that change a device. The pair holds the connection to signal and the
// server's answer; callers start it as false, so a missing reply counts as a failure.
void OnSuccess(pa_context*, int success, void* user) {
    auto* result = static_cast<std::pair<const Connection*, bool>*>(user);
    result->second = success != 0;
    result->first->Signal();
}

// Refuses calls that would wait for the layer's own thread from that thread.
bool Reachable(const Connection* connection) {
    // The null backend is an expected state and is refused without a log line, unlike a call from
    // the wrong thread.
    if (!connection || connection->IsNull()) return false;
    if (connection->InLoopThread()) {
        platform_log::Write(platform_log::Level::Error, "a sound call from a sound callback was refused");
        return false;
    }
    return true;
}

}  // namespace

// The connection is shared because each stream made here holds it too, and may go on using it
// after this object is gone.
SoundSystem::SoundSystem(const std::string& server, int timeoutMs)
    : m_connection(std::make_shared<Connection>(server, timeoutMs)) {}

SoundSystem::~SoundSystem() {
    // A stream can keep the connection alive beyond this object, and without this the listener
    // could still be called then.
    m_connection->SetListener(nullptr);
}

SoundSystem& SoundSystem::Default() {
    // Built on the first call; the language makes threads that arrive meanwhile wait until it is
    // complete.
    static SoundSystem system;
    return system;
}

bool SoundSystem::IsNull() const {
    return m_connection->IsNull();
}

std::vector<DeviceInfo> SoundSystem::Sinks() const {
    const Connection* connection = m_connection.get();
    if (!Reachable(connection)) return {};
    // Declared before the lock, so it is destroyed after the lock is released.
    ListResult result{connection, {}};
    Connection::Lock lock(*connection);
    const bool done = connection->Wait(pa_context_get_sink_info_list(
        connection->Context(),
        [](pa_context*, const pa_sink_info* info, int eol, void* user) {
            auto* r = static_cast<ListResult*>(user);
            // The callback runs once per device and once more to end the list, when there is no
            // info to read.
            if (eol == 0 && info) {
                // A std::string must not be built from a null pointer, so a missing name or
                // description becomes empty text.
                r->devices.push_back(
                    DeviceInfo{info->name ? info->name : "", info->description ? info->description : "",
                               false, info->sample_spec.channels, static_cast<int>(info->sample_spec.rate)});
            }
            r->connection->Signal();
        },
        &result));
    // A list that was not received to its end is dropped: the caller gets all devices or none.
    return done ? std::move(result.devices) : std::vector<DeviceInfo>{};
}

// Works like Sinks, with the monitor flag added.
std::vector<DeviceInfo> SoundSystem::Sources() const {
    const Connection* connection = m_connection.get();
    if (!Reachable(connection)) return {};
    ListResult result{connection, {}};
    Connection::Lock lock(*connection);
    const bool done = connection->Wait(pa_context_get_source_info_list(
        connection->Context(),
        [](pa_context*, const pa_source_info* info, int eol, void* user) {
            auto* r = static_cast<ListResult*>(user);
            if (eol == 0 && info) {
                // A source that monitors a sink carries that sink's index; PA_INVALID_INDEX marks
                // one that does not, such as a microphone.
                r->devices.push_back(
                    DeviceInfo{info->name ? info->name : "", info->description ? info->description : "",
                               info->monitor_of_sink != PA_INVALID_INDEX, info->sample_spec.channels,
                               static_cast<int>(info->sample_spec.rate)});
            }
            r->connection->Signal();
        },
        &result));
    return done ? std::move(result.devices) : std::vector<DeviceInfo>{};
}

namespace {

// Both default names come in the same server reply, and the sink flag picks one. The result is
// empty when the request fails and also when the server names no default device.
std::string DefaultName(const Connection* connection, bool sink) {
    if (!Reachable(connection)) return {};
    struct Result {
        const Connection* connection;
        bool sink;
        std::string name;
    } result{connection, sink, {}};
    Connection::Lock lock(*connection);
    const bool done = connection->Wait(pa_context_get_server_info(
        connection->Context(),
        [](pa_context*, const pa_server_info* info, void* user) {
            // Server info is a single reply and not a list, so there is no end marker to test.
            auto* r = static_cast<Result*>(user);
            const char* name =
                info ? (r->sink ? info->default_sink_name : info->default_source_name) : nullptr;
            // The text belongs to libpulse and is valid during the callback only, hence the copy.
            if (name) r->name = name;
            r->connection->Signal();
        },
        &result));
    return done ? result.name : std::string{};
}

}  // namespace

std::string SoundSystem::DefaultSink() const {
    return DefaultName(m_connection.get(), true);
}

std::string SoundSystem::DefaultSource() const {
    return DefaultName(m_connection.get(), false);
}

void SoundSystem::SetListener(IDeviceListener* listener) {
    m_connection->SetListener(listener);
}

// volume and mute are written only on success; after false they hold what the caller put there.
bool SoundSystem::GetVolume(DeviceKind kind, const std::string& name, float& volume, bool& mute) const {
    const Connection* connection = m_connection.get();
    if (!Reachable(connection)) return false;
    VolumeResult result{connection};
    Connection::Lock lock(*connection);
    // Sinks and sources have separate requests with different callback types, so each branch needs
    // its own lambda around the shared ReadVolume.
    pa_operation* operation = kind == DeviceKind::Sink
                                  ? pa_context_get_sink_info_by_name(
                                        connection->Context(), DeviceName(kind, name),
                                        [](pa_context*, const pa_sink_info* info, int eol, void* user) {
                                            ReadVolume(info, eol, *static_cast<VolumeResult*>(user));
                                        },
                                        &result)
                                  : pa_context_get_source_info_by_name(
                                        connection->Context(), DeviceName(kind, name),
                                        [](pa_context*, const pa_source_info* info, int eol, void* user) {
                                            ReadVolume(info, eol, *static_cast<VolumeResult*>(user));
                                        },
                                        &result);
    // An unknown name ends the operation with an error and no entry.
    connection->Wait(operation);
    // Decides by the entry and not by the result of the wait, as an operation can end without
    // having brought one.
    if (!result.found) return false;
    volume = result.volume;
    mute = result.mute;
    return true;
}

bool SoundSystem::SetVolume(DeviceKind kind, const std::string& name, float volume) {
    // A NaN would pass through the clamp below, because each comparison with it is false.
    if (std::isnan(volume)) return false;
    const Connection* connection = m_connection.get();
    if (!Reachable(connection)) return false;
    // A volume is set per channel: the device is read first for its channel count.
    VolumeResult info{connection};
    Connection::Lock lock(*connection);
    {
        pa_operation* operation = kind == DeviceKind::Sink
                                      ? pa_context_get_sink_info_by_name(
                                            connection->Context(), DeviceName(kind, name),
                                            [](pa_context*, const pa_sink_info* i, int eol, void* user) {
                                                ReadVolume(i, eol, *static_cast<VolumeResult*>(user));
                                            },
                                            &info)
                                      : pa_context_get_source_info_by_name(
                                            connection->Context(), DeviceName(kind, name),
                                            [](pa_context*, const pa_source_info* i, int eol, void* user) {
                                                ReadVolume(i, eol, *static_cast<VolumeResult*>(user));
                                            },
                                            &info);
        connection->Wait(operation);
    }
    // An unknown device ends here, before anything is changed.
    if (!info.found) return false;
    pa_cvolume levels;
    // Gives each channel the same level, so a difference between left and right is evened out. The
    // factor is first limited, 1.5 becoming 1.0 and -0.2 becoming 0.0, and then put on the cubic
    // scale: 0.125 becomes half of PA_VOLUME_NORM.
    pa_cvolume_set(&levels, info.map.channels,
                   pa_sw_volume_from_linear(std::clamp(static_cast<double>(volume), 0.0, 1.0)));
    std::pair<const Connection*, bool> result{connection, false};
    pa_operation* operation =
        kind == DeviceKind::Sink
            ? pa_context_set_sink_volume_by_name(connection->Context(), DeviceName(kind, name), &levels,
                                                 &OnSuccess, &result)
            : pa_context_set_source_volume_by_name(connection->Context(), DeviceName(kind, name), &levels,
                                                   &OnSuccess, &result);
    // Needs both: the wait must succeed and the server must have accepted the change.
    return connection->Wait(operation) && result.second;
}

// Mute is one switch for the whole device, so unlike SetVolume this needs no query for the
// channels first.
bool SoundSystem::SetMute(DeviceKind kind, const std::string& name, bool mute) {
    const Connection* connection = m_connection.get();
    if (!Reachable(connection)) return false;
    std::pair<const Connection*, bool> result{connection, false};
    Connection::Lock lock(*connection);
    pa_operation* operation =
        kind == DeviceKind::Sink
            ? pa_context_set_sink_mute_by_name(connection->Context(), DeviceName(kind, name), mute ? 1 : 0,
                                               &OnSuccess, &result)
            : pa_context_set_source_mute_by_name(connection->Context(), DeviceName(kind, name), mute ? 1 : 0,
                                                 &OnSuccess, &result);
    return connection->Wait(operation) && result.second;
}

std::unique_ptr<SoundStream> SoundSystem::CreatePlayback(const std::string& device,
                                                         const StreamFormat& format,
                                                         IPlaybackCallback* callback) {
    // The constructor is private and open to this class as a friend; std::make_unique could not
    // call it. A null callback is accepted here and makes Start return false.
    return std::unique_ptr<SoundStream>(
        new SoundStream(m_connection, true, device, format, callback, nullptr));
}

std::unique_ptr<SoundStream> SoundSystem::CreateCapture(const std::string& device, const StreamFormat& format,
                                                        ICaptureCallback* callback) {
    // The false selects capture, and the playback callback stays null; Start checks only the
    // callback of the stream's own direction.
    return std::unique_ptr<SoundStream>(
        new SoundStream(m_connection, false, device, format, nullptr, callback));
}

// Does not go through Reachable, which refuses the null backend, because a clip has to succeed
// there. The format is checked first, so an invalid one fails under the null backend too.
bool SoundSystem::PlayClip(std::vector<std::uint8_t> bytes, int sampleFormat, int rate, int channels) {
    pa_sample_spec samples{};
    samples.format = static_cast<pa_sample_format_t>(sampleFormat);
    samples.rate = static_cast<std::uint32_t>(std::max(rate, 0));
    // Limited before narrowing, so that a count such as 257 is refused and does not wrap to 1.
    samples.channels = static_cast<std::uint8_t>(std::clamp(channels, 0, 255));
    if (!pa_sample_spec_valid(&samples)) {
        platform_log::Write(platform_log::Level::Error, "a short sound has a format the server cannot play");
        return false;
    }
    if (m_connection->InLoopThread()) return false;
    return m_connection->PlayClip(std::move(bytes), samples);
}

void SoundSystem::StopClip() {
    // On the loop thread the call does nothing, and no log line tells of it.
    if (!m_connection->InLoopThread()) m_connection->StopClip();
}

void SoundSystem::WaitClip() const {
    // Skipped on the loop thread, which would hold up its own work by waiting here.
    if (!m_connection->InLoopThread()) m_connection->WaitClip();
}

bool SoundSystem::IsClipPlaying() const {
    return m_connection->IsClipPlaying();
}

}  // namespace sound
