// PulseAudio backend: the "endpoint" is the default sink, loopback capture records its monitor
// source in the format the client asks for. PipeWire's PulseAudio server serves the same calls.
#include "platform/audio/Audio.h"
#include "platform/win/Utf8.h"

#include <pulse/pulseaudio.h>

namespace audio {

namespace {

// PulseAudio has no device period; 10 ms is the shared-mode default of the platform.
constexpr int64_t kDevicePeriod = 100000;

// One connection to the sound server, with the thread that runs its event loop. Callbacks run on
// that thread, while callers block in pa_threaded_mainloop_wait until a callback signals. The
// backend, its endpoints and their clients share it through shared_ptr, so the thread runs until
// the last of them lets go.
class PulseConnection {
public:
    static std::shared_ptr<PulseConnection> Open() {
        // The constructor is private, which rules out make_shared. When Connect fails, the
        // destructor cleans up whatever part had been built, so Connect can return early from any
        // step.
        auto connection = std::shared_ptr<PulseConnection>(new PulseConnection);
        return connection->Connect() ? connection : nullptr;
    }

    // The loop thread is stopped first, and without the lock, because stopping waits for that
    // thread to finish. After that no callback can run, so the context can be released without
    // locking. The loop goes last since the context uses its API.
    ~PulseConnection() {
        if (running_) {
            pa_threaded_mainloop_stop(loop_);
        }
        if (context_) {
            pa_context_disconnect(context_);
            pa_context_unref(context_);
        }
        if (loop_) {
            pa_threaded_mainloop_free(loop_);
        }
    }

    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    pa_context* Context() const { return context_; }
    pa_threaded_mainloop* Loop() const { return loop_; }

    // Every call into the connection holds this lock.
    class Lock {
    public:
        explicit Lock(const PulseConnection& connection) : loop_(connection.loop_) { pa_threaded_mainloop_lock(loop_); }
        ~Lock() { pa_threaded_mainloop_unlock(loop_); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        pa_threaded_mainloop* loop_;
    };

    // Takes the lock itself, because the loop thread changes the context's state when the server
    // goes away.
    bool Alive() const {
        Lock lock(*this);
        return pa_context_get_state(context_) == PA_CONTEXT_READY;
    }

    // Waits, with the lock held, until the operation ends.
    bool Finish(pa_operation* operation) const {
        // libpulse returns a null operation when the request could not even be sent.
        if (!operation) {
            return false;
        }
        // The signal is shared by all the callbacks on this loop, so a wake-up may belong to
        // something else, hence the loop. Waiting gives up the lock, which lets the loop thread
        // run the callbacks.
        while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) {
            pa_threaded_mainloop_wait(loop_);
        }
        pa_operation_unref(operation);
        // True means that the operation ended, which includes being cancelled when the connection
        // drops. Callers therefore check what it brought: the query's fields or the stream's
        // state.
        return true;
    }

private:
    PulseConnection() = default;

    bool Connect() {
        loop_ = pa_threaded_mainloop_new();
        if (!loop_) {
            return false;
        }
        pa_threaded_mainloop_set_name(loop_, "sound-server");
        context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "KARVO Sela V2");
        if (!context_) {
            return false;
        }
        // Wakes the wait at the end of Connect, and also a Finish that is waiting when the
        // connection breaks.
        pa_context_set_state_callback(context_, [](pa_context*, void* loop) {
            pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
        }, loop_);
        // A null server name means the user's default server. Without autospawn the call does not
        // start a server when none is running. The loop thread does not run yet, so no lock is
        // needed up to here.
        if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            return false;
        }
        if (pa_threaded_mainloop_start(loop_) < 0) {
            return false;
        }
        // Tells the destructor that there is a thread to stop; on the earlier exits there is none.
        running_ = true;
        Lock lock(*this);
        // The state is read under the lock before each wait, so a change cannot slip in between
        // the check and the wait. The states on the way to ready count as good and keep the loop
        // going; failed or terminated ends it.
        for (;;) {
            const pa_context_state_t state = pa_context_get_state(context_);
            if (state == PA_CONTEXT_READY) {
                return true;
            }
            if (!PA_CONTEXT_IS_GOOD(state)) {
                return false;
            }
            pa_threaded_mainloop_wait(loop_);
        }
    }

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    bool running_ = false;
};

// A copy of what the server said about the sink at the time of the query. It does not follow later
// changes.
struct SinkInfo {
    std::string monitorSource;
    std::wstring description;
    uint16_t channels = 0;
    uint32_t rate = 0;
};

// Records the sink's monitor through one stream. At most one fragment is held at a time: Peek
// takes it, GetNextPacketSize and GetBuffer describe it, and ReleaseBuffer gives it back.
// Initialize has to come first, as the other stream calls fail without a stream.
class PulseClient final : public AudioClient {
public:
    PulseClient(std::shared_ptr<PulseConnection> connection, SinkInfo sink)
        : connection_(std::move(connection)), sink_(std::move(sink)) {}

    ~PulseClient() override {
        if (!stream_) {
            return;
        }
        // The lock is released at the end of this body, before connection_ is destroyed, so the
        // loop it refers to still exists.
        PulseConnection::Lock lock(*connection_);
        if (held_) {
            pa_stream_drop(stream_);
        }
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
    }

    bool GetDevicePeriod(int64_t& period) override {
        period = kDevicePeriod;
        return true;
    }

    bool GetMixFormat(WAVEFORMATEXTENSIBLE& format) override {
        format = SyntheticBackend::FloatMixFormat(sink_.channels, sink_.rate);
        return true;
    }

    bool Initialize(uint32_t streamFlags, const WAVEFORMATEX& format) override {
        // A client is initialised once: a stream that failed to connect also stays in stream_
        // until the destructor and blocks a second try. The channel limit keeps the narrowing to
        // uint8_t below from losing bits.
        if (stream_ || !(streamFlags & AUDCLNT_STREAMFLAGS_LOOPBACK) || format.wBitsPerSample != 16
            || format.nChannels == 0 || format.nChannels > PA_CHANNELS_MAX || format.nSamplesPerSec == 0) {
            return false;
        }
        const pa_sample_spec spec{PA_SAMPLE_S16LE, format.nSamplesPerSec, static_cast<uint8_t>(format.nChannels)};
        blockAlign_ = format.nBlockAlign;
        PulseConnection::Lock lock(*connection_);
        stream_ = pa_stream_new(connection_->Context(), "Loopback", &spec, nullptr);
        if (!stream_) {
            return false;
        }
        // Wakes the loop at the end of this method when the stream becomes ready or fails.
        pa_stream_set_state_callback(stream_, [](pa_stream*, void* loop) {
            pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
        }, connection_->Loop());
        pa_buffer_attr attributes{};
        // The largest value leaves the choice of the maximum buffer length to the server.
        attributes.maxlength = static_cast<uint32_t>(-1);
        // With the latency adjusted the server sends fragments of half the latency asked for: twice
        // the period gives packets of one period, as the platform's shared-mode engine hands them.
        attributes.fragsize = static_cast<uint32_t>(pa_usec_to_bytes(2 * kDevicePeriod / 10, &spec));
        // Corked means that nothing is recorded until Start. The stream also stays on this monitor
        // and is not moved to another source by the server.
        const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_CORKED | PA_STREAM_DONT_MOVE);
        if (pa_stream_connect_record(stream_, sink_.monitorSource.c_str(), &attributes, flags) < 0) {
            return false;
        }
        for (;;) {
            const pa_stream_state_t state = pa_stream_get_state(stream_);
            if (state == PA_STREAM_READY) {
                return true;
            }
            if (!PA_STREAM_IS_GOOD(state)) {
                return false;
            }
            pa_threaded_mainloop_wait(connection_->Loop());
        }
    }

    bool Start() override { return Cork(false); }
    bool Stop() override { return Cork(true); }

    // Asking again before ReleaseBuffer describes the same fragment, so the size agrees with what
    // GetBuffer then returns. A fragment of 1920 bytes with 4 bytes per frame is 480 frames.
    bool GetNextPacketSize(uint32_t& frames) override {
        PulseConnection::Lock lock(*connection_);
        if (!Peek()) {
            return false;
        }
        frames = held_ ? static_cast<uint32_t>(heldBytes_ / blockAlign_) : 0;
        return true;
    }

    bool GetBuffer(const uint8_t*& data, uint32_t& frames, uint32_t& flags) override {
        PulseConnection::Lock lock(*connection_);
        if (!Peek()) {
            return false;
        }
        data = static_cast<const uint8_t*>(heldData_);
        frames = held_ ? static_cast<uint32_t>(heldBytes_ / blockAlign_) : 0;
        // A hole in the recording has no data: it is silence.
        flags = held_ && !heldData_ ? AUDCLNT_BUFFERFLAGS_SILENT : 0;
        return true;
    }

    // The frame count is ignored, as libpulse drops a fragment as a whole. With nothing held there
    // is nothing to drop and the call succeeds, which suits a caller that got 0 frames.
    bool ReleaseBuffer(uint32_t) override {
        PulseConnection::Lock lock(*connection_);
        if (held_) {
            // Cleared before the drop, so that neither a later call nor the destructor drops the
            // fragment twice.
            held_ = false;
            return pa_stream_drop(stream_) == 0;
        }
        return true;
    }

private:
    // With the lock held: makes the next fragment, if any, the held one.
    bool Peek() {
        if (!stream_ || pa_stream_get_state(stream_) != PA_STREAM_READY) {
            return false;
        }
        // Peeking does not advance the stream, so a held fragment stays current until it is
        // dropped.
        if (held_) {
            return true;
        }
        const void* data = nullptr;
        size_t bytes = 0;
        if (pa_stream_peek(stream_, &data, &bytes) < 0) {
            return false;
        }
        // Zero bytes means an empty buffer, which must not be dropped. A hole is different: it has
        // a size but a null pointer, and is held and dropped like any fragment.
        if (bytes == 0) {
            return true;
        }
        held_ = true;
        heldData_ = data;
        heldBytes_ = bytes;
        return true;
    }

    // Pauses or resumes the stream and waits for the server's answer. The state is checked
    // afterwards because the operation also ends when the stream dies meanwhile.
    bool Cork(bool cork) {
        PulseConnection::Lock lock(*connection_);
        if (!stream_) {
            return false;
        }
        pa_operation* operation = pa_stream_cork(stream_, cork ? 1 : 0, [](pa_stream*, int, void* loop) {
            pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
        }, connection_->Loop());
        return connection_->Finish(operation) && pa_stream_get_state(stream_) == PA_STREAM_READY;
    }

    std::shared_ptr<PulseConnection> connection_;
    SinkInfo sink_;
    pa_stream* stream_ = nullptr;
    uint16_t blockAlign_ = 1;
    bool held_ = false;
    const void* heldData_ = nullptr;
    size_t heldBytes_ = 0;
};

// The default sink as it was when looked up. A later change of default shows up in the next
// endpoint, not in this one.
class PulseEndpoint final : public Endpoint {
public:
    PulseEndpoint(std::shared_ptr<PulseConnection> connection, SinkInfo sink)
        : connection_(std::move(connection)), sink_(std::move(sink)) {}

    std::optional<std::wstring> FriendlyName() override { return sink_.description; }

    std::unique_ptr<AudioClient> Activate() override {
        if (!connection_->Alive()) {
            return nullptr;
        }
        return std::make_unique<PulseClient>(connection_, sink_);
    }

private:
    std::shared_ptr<PulseConnection> connection_;
    SinkInfo sink_;
};

// Passed by pointer to the callbacks on the loop thread. It lives on the stack of DefaultSink,
// which is sound because Finish does not return while a callback can still come.
struct Query {
    pa_threaded_mainloop* loop;
    std::string defaultSink;
    std::optional<SinkInfo> sink;
};

class PulseBackend final : public Backend {
public:
    std::shared_ptr<Endpoint> GetDefaultRenderEndpoint() override {
        std::lock_guard lock(mutex_);
        // A lost connection is replaced here on the next request. Endpoints and clients handed out
        // earlier keep the old one and go on failing.
        if (!connection_ || !connection_->Alive()) {
            connection_ = PulseConnection::Open();
        }
        if (!connection_) {
            return nullptr;
        }
        std::optional<SinkInfo> sink = DefaultSink(*connection_);
        if (!sink) {
            return nullptr;
        }
        return std::make_shared<PulseEndpoint>(connection_, std::move(*sink));
    }

private:
    // Two round trips: the server's information gives the name of the default sink, and that name
    // gives its monitor source, description and format. The lock is held throughout, except while
    // Finish waits.
    static std::optional<SinkInfo> DefaultSink(const PulseConnection& connection) {
        Query query{connection.Loop(), {}, std::nullopt};
        PulseConnection::Lock lock(connection);
        pa_operation* server = pa_context_get_server_info(connection.Context(), [](pa_context*, const pa_server_info* info, void* data) {
            auto* query = static_cast<Query*>(data);
            if (info && info->default_sink_name) {
                // The strings belong to libpulse and last only for the callback, so they are
                // copied.
                query->defaultSink = info->default_sink_name;
            }
            pa_threaded_mainloop_signal(query->loop, 0);
        }, &query);
        if (!connection.Finish(server) || query.defaultSink.empty()) {
            return std::nullopt;
        }
        pa_operation* sink = pa_context_get_sink_info_by_name(connection.Context(), query.defaultSink.c_str(),
            [](pa_context*, const pa_sink_info* info, int, void* data) {
                auto* query = static_cast<Query*>(data);
                // A sink query calls back once with the sink and once more with null to mark the
                // end of the list. The check keeps the second call from touching the result.
                if (info && info->monitor_source_name) {
                    query->sink = SinkInfo{info->monitor_source_name,
                                           win::Utf8ToWide(info->description ? info->description : info->name),
                                           info->sample_spec.channels, info->sample_spec.rate};
                }
                pa_threaded_mainloop_signal(query->loop, 0);
            }, &query);
        if (!connection.Finish(sink)) {
            return std::nullopt;
        }
        return query.sink;
    }

    std::mutex mutex_;
    std::shared_ptr<PulseConnection> connection_;
};

}  // namespace

// Does not connect yet; the connection is opened when the default endpoint is first asked for.
std::unique_ptr<Backend> CreatePulseBackend() {
    return std::make_unique<PulseBackend>();
}

}  // namespace audio
