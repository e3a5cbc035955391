// The video module (ossendra-video.so): the one part of the program that
// uses FFmpeg's libraries, loaded by video::make_writer when a video is made.
#include "frontends/common/video_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <array>
#include <cerrno>
#include <functional>
#include <mutex>

#include "frontends/common/sound.h"
#include "frontends/common/work_queue.h"

namespace video {

namespace {

// Pictures and subtitles are stamped in milliseconds, sound in samples; drain and encode_subtitle
// convert both to the container's own units.
constexpr AVRational kMillisecondBase{1, 1000};
constexpr AVRational kSampleBase{1, sound::kSampleRate};

std::string av_text(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// The tx3g sample description of a mov_text track (3GPP timed text): no
// display flags, centred at the bottom, a transparent box, white text of
// the one font.
const uint8_t kTextSampleEntry[] = {
    0,    0,    0,    0,                                   // display flags
    1,    0xFF,                                            // horizontal centred, vertical bottom
    0,    0,    0,    0,                                   // background RGBA
    0,    0,    0,    0,    0,   0,   0,   0,              // default text box
    0,    0,    0,    0,    0,   1,   0,   18,             // style: chars 0-0, font 1, plain, 18 px
    0xFF, 0xFF, 0xFF, 0xFF,                                // text RGBA
    0,    0,    0,    18,   'f', 't', 'a', 'b',            // font table box
    0,    1,    0,    1,    5,   'S', 'e', 'r', 'i', 'f',  // one font: 1 "Serif"
};

// Everything FFmpeg's, used on the queue's thread once started.
struct Codecs {
  Container container;
  Sink file;
  int width, height, scale;
  std::vector<frontend::Rgb> palette;
  // The first failure, kept by fail. Once it is set, the encoding jobs return without doing
  // anything, and finish reports false.
  std::string error;

  // The file as FFmpeg writes it: through the output file, which can go
  // back unless it is a stream.
  int64_t position = 0, size = 0;
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream *video_stream = nullptr, *audio_stream = nullptr, *text_stream = nullptr;
  AVFrame* frame = nullptr;
  AVFrame* samples = nullptr;
  // Shared by both encoders in drain, which works because jobs run one at a time.
  AVPacket* packet = nullptr;
  // Samples already placed in the unfinished sound frame, carried over from one block to the next.
  int audio_filled = 0;
  // The stamp of the next sound frame, which is the count of samples sent so far.
  int64_t audio_pts = 0;
  // The stamp of the picture held in last_picture. Starting at -1 lets a first picture at
  // millisecond 0 count as new.
  int64_t last_pts = -1;
  // The newest picture, as palette indices, held back until a later one comes or the recording
  // ends; empty before the first.
  std::vector<uint8_t> last_picture;
  // The palette's colours as the MP4's Y, Cb and Cr (BT.601, video range).
  std::vector<std::array<uint8_t, 3>> ycbcr;
  // And as the MKV's pixels.
  std::vector<uint32_t> words;
  // The encoding's one thread; a caller ahead of it waits (the run is
  // held back, never a picture dropped).
  using Job = std::function<void()>;
  std::mutex one_at_a_time;
  std::unique_ptr<recorder::WorkQueue<Job>> queue;

  explicit Codecs(Setup s)
      : container(s.container),
        file(std::move(s.sink)),
        width(s.width),
        height(s.height),
        scale(s.container == Container::kMp4 ? kMp4Scale : 1),
        palette(std::move(s.palette)) {}
  ~Codecs() {
    // The queue goes first because its jobs use everything freed below.
    queue.reset();
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    av_frame_free(&frame);
    av_frame_free(&samples);
    av_packet_free(&packet);
    if (format) {
      if (format->pb) {
        // FFmpeg may have replaced the buffer it was given in start, so the one the context holds
        // now is freed. A context set up by the caller is not freed by avformat_free_context.
        av_freep(&format->pb->buffer);
        avio_context_free(&format->pb);
      }
      avformat_free_context(format);
    }
  }

  // Returns false so that a bool method can report and leave in one statement; start uses it
  // before a comma and returns the text instead.
  bool fail(const std::string& what, int code) {
    if (error.empty()) error = what + ": " + av_text(code);
    return false;
  }

  static int write_out(void* opaque, uint8_t* data, int size) {
    auto* e = static_cast<Codecs*>(opaque);
    if (!e->file.write(std::string_view(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size))))
      return AVERROR(EIO);
    e->position += size;
    // Going back to patch earlier bytes must not change the size: with 1000 bytes written, 8 more
    // at offset 40 leave position 48 and size 1000.
    e->size = std::max(e->size, e->position);
    return size;
  }
  static int64_t seek_to(void* opaque, int64_t offset, int whence) {
    auto* e = static_cast<Codecs*>(opaque);
    // FFmpeg asks for the size through the same callback; this must answer without moving the
    // position.
    if (whence & AVSEEK_SIZE) return e->size;
    whence &= ~AVSEEK_FORCE;
    int64_t to = whence == SEEK_SET ? offset : whence == SEEK_CUR ? e->position + offset : e->size + offset;
    if (!e->file.seek(to)) return AVERROR(EIO);
    e->position = to;
    return to;
  }

  // The 4:3 picture's pixel shape for a picture of this size.
  AVRational pixel_aspect() const {
    // For a 4:3 picture a pixel's width to height is 4 * height : 3 * width. 320 x 200 gives
    // 800:960, or 5:6, and 640 x 480 gives 1:1. Scaling both sides alike leaves the ratio as it
    // is, so the unscaled size serves.
    AVRational a{};
    av_reduce(&a.num, &a.den, 4LL * height, 3LL * width, 1 << 30);
    return a;
  }

  AVCodecContext* open_codec(const AVCodec* codec, const std::function<void(AVCodecContext*)>& set,
                             AVDictionary** options) {
    AVCodecContext* c = avcodec_alloc_context3(codec);
    if (!c) return nullptr;
    set(c);
    // Such containers keep the codec's headers in the stream's description, so the encoder must
    // put them in its extradata rather than in the packets. The flag has effect only if set before
    // the codec is opened.
    if (format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    c->flags |= AV_CODEC_FLAG_BITEXACT;
    int r = avcodec_open2(c, codec, options);
    if (r < 0) {
      fail(std::string("cannot start the ") + codec->name + " encoder", r);
      // This also sets c to null, so the return below tells the caller that opening failed.
      avcodec_free_context(&c);
    }
    return c;
  }

  // Sets up container, encoders, streams, header, frames and queue, in that order: the encoders
  // need the container's flags, the streams need the opened encoders, and the header needs the
  // streams. Returns an error text, empty on success. What was made before a failure is left to
  // the destructor. It must succeed before any picture, sound or subtitle is given, as the queue
  // is made at its end.
  std::string start() {
    // Failures come back as results; the libraries say nothing themselves.
    av_log_set_level(AV_LOG_QUIET);
    const char* muxer = container == Container::kMp4 ? "mp4" : "matroska";
    if (int r = avformat_alloc_output_context2(&format, nullptr, muxer, nullptr); r < 0)
      return fail("cannot make the container", r), error;
    format->flags |= AVFMT_FLAG_BITEXACT;  // no library versions in the file
    constexpr int kBufferBytes = 1 << 16;
    auto* buffer = static_cast<uint8_t*>(av_malloc(kBufferBytes));
    // `this` comes back as `opaque` in write_out and seek_to. A stream gets no seek function, and
    // the seekable field tells the muxer the same, so that it does not plan to go back.
    format->pb = avio_alloc_context(buffer, kBufferBytes, 1, this, nullptr, write_out, file.stream ? nullptr : seek_to);
    if (!format->pb) return fail("cannot make the container", AVERROR(ENOMEM)), error;
    format->pb->seekable = file.stream ? 0 : AVIO_SEEKABLE_NORMAL;

    // encode_picture writes each MP4 pixel as a block of 2 by 2, so it counts on kMp4Scale being
    // 2.
    int out_width = width * scale, out_height = height * scale;
    AVRational aspect = pixel_aspect();
    AVDictionary* options = nullptr;
    const AVCodec* vcodec = nullptr;
    if (container == Container::kMp4) {
      vcodec = avcodec_find_encoder_by_name("libx264");
      av_dict_set(&options, "preset", "veryfast", 0);
      // A fixed quantiser rather than a bit rate: the file's size follows the content.
      av_dict_set(&options, "qp", std::to_string(kMp4Quantiser).c_str(), 0);
      // The same file on any machine: x264's threads are fixed, not the
      // number of cores.
      av_dict_set(&options, "threads", "4", 0);
    } else {
      vcodec = avcodec_find_encoder(AV_CODEC_ID_FFV1);
      av_dict_set(&options, "threads", "1", 0);
    }
    if (!vcodec) return "no " + std::string(container == Container::kMp4 ? "libx264" : "FFV1") + " encoder";
    video = open_codec(
        vcodec,
        [&](AVCodecContext* c) {
          c->width = out_width;
          c->height = out_height;
          c->time_base = kMillisecondBase;
          c->sample_aspect_ratio = aspect;
          if (container == Container::kMp4) {
            // This format has one colour sample for each 2 by 2 block of brightness. With the
            // picture doubled, that is one for each original pixel, so neighbouring pixels do not
            // share a colour.
            c->pix_fmt = AV_PIX_FMT_YUV420P;
            c->colorspace = AVCOL_SPC_SMPTE170M;
            c->color_primaries = AVCOL_PRI_SMPTE170M;
            c->color_trc = AVCOL_TRC_SMPTE170M;
            c->color_range = AVCOL_RANGE_MPEG;
          } else {
            c->pix_fmt = AV_PIX_FMT_0RGB32;  // 0x00RRGGBB in a native word
            c->level = 3;
          }
        },
        &options);
    // avcodec_open2 leaves the options it did not recognise in the dictionary, so it is freed
    // whether or not the encoder opened.
    av_dict_free(&options);
    if (!video) return error;

    const AVCodec* acodec = avcodec_find_encoder(container == Container::kMp4 ? AV_CODEC_ID_AAC : AV_CODEC_ID_FLAC);
    if (!acodec) return "no sound encoder";
    audio = open_codec(
        acodec,
        [&](AVCodecContext* c) {
          c->sample_rate = sound::kSampleRate;
          // encode_sound writes floats for MP4 and 16-bit integers otherwise, and must be changed
          // together with this choice.
          c->sample_fmt = container == Container::kMp4 ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_S16;
          AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
          av_channel_layout_copy(&c->ch_layout, &mono);
          c->time_base = kSampleBase;
          if (container == Container::kMp4) c->bit_rate = 128'000;
        },
        nullptr);
    if (!audio) return error;

    video_stream = avformat_new_stream(format, nullptr);
    audio_stream = avformat_new_stream(format, nullptr);
    text_stream = avformat_new_stream(format, nullptr);
    if (!video_stream || !audio_stream || !text_stream) return "cannot make the container's streams";
    // Copied after the encoder is opened, since its extradata exists only from then on.
    avcodec_parameters_from_context(video_stream->codecpar, video);
    // A wish, not a fixed setting: avformat_write_header may choose another base, which is why
    // packets are rescaled to the stream's base before they are written.
    video_stream->time_base = kMillisecondBase;
    video_stream->sample_aspect_ratio = aspect;
    avcodec_parameters_from_context(audio_stream->codecpar, audio);
    audio_stream->time_base = kSampleBase;
    AVCodecParameters* text = text_stream->codecpar;
    text->codec_type = AVMEDIA_TYPE_SUBTITLE;
    text->codec_id = container == Container::kMp4 ? AV_CODEC_ID_MOV_TEXT : AV_CODEC_ID_WEBVTT;
    if (container == Container::kMp4) {
      // FFmpeg requires zeroed padding after extradata, not counted in extradata_size. The memory
      // must come from its own allocator, because it is freed along with the stream.
      text->extradata = static_cast<uint8_t*>(av_mallocz(sizeof kTextSampleEntry + AV_INPUT_BUFFER_PADDING_SIZE));
      if (!text->extradata) return "out of memory";
      std::copy(std::begin(kTextSampleEntry), std::end(kTextSampleEntry), text->extradata);
      text->extradata_size = sizeof kTextSampleEntry;
    }
    text_stream->time_base = kMillisecondBase;
    av_dict_set(&text_stream->metadata, "language", "kor", 0);

    AVDictionary* mux = nullptr;
    if (container == Container::kMp4 && file.stream) {
      // An ordinary MP4 has sizes and an index filled in once the length is known, which means
      // going back. For a stream the file is cut into fragments that begin at key frames, after a
      // header that lists no samples.
      av_dict_set(&mux, "movflags", "frag_keyframe+empty_moov", 0);
    }
    int r = avformat_write_header(format, &mux);
    av_dict_free(&mux);
    if (r < 0) return fail("cannot write the header", r), error;

    frame = av_frame_alloc();
    samples = av_frame_alloc();
    packet = av_packet_alloc();
    if (!frame || !samples || !packet) return "out of memory";
    frame->format = video->pix_fmt;
    frame->width = out_width;
    frame->height = out_height;
    if (av_frame_get_buffer(frame, 0) < 0) return "out of memory";
    samples->format = audio->sample_fmt;
    samples->sample_rate = audio->sample_rate;
    av_channel_layout_copy(&samples->ch_layout, &audio->ch_layout);
    // A frame size of 0 means the encoder takes any number of samples. encode_sound computes the
    // same capacity and must agree with this, or it would write past the buffer allocated here.
    samples->nb_samples = audio->frame_size > 0 ? audio->frame_size : 4096;
    if (av_frame_get_buffer(samples, 0) < 0) return "out of memory";
    for (const frontend::Rgb& c : palette) words.push_back(uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b);
    for (const frontend::Rgb& c : palette) {
      // BT.601 in video range, rounded.
      double y = 16 + (65.481 * c.r + 128.553 * c.g + 24.966 * c.b) / 255;
      double cb = 128 + (-37.797 * c.r - 74.203 * c.g + 112.0 * c.b) / 255;
      double cr = 128 + (112.0 * c.r - 93.786 * c.g - 18.214 * c.b) / 255;
      // White (255, 255, 255) becomes 235, 128, 128 and black 16, 128, 128. The values are
      // positive and at most 240, so adding 0.5 and cutting off rounds them, and they fit a byte.
      ycbcr.push_back({static_cast<uint8_t>(y + 0.5), static_cast<uint8_t>(cb + 0.5), static_cast<uint8_t>(cr + 0.5)});
    }
    // Pictures come from the sampler's thread and sound from the run's: when
    // no thread could be started, each does its jobs itself, one at a time.
    queue = std::make_unique<recorder::WorkQueue<Job>>(1, recorder::QueueBounds{kQueuedPictures, SIZE_MAX},
                                                       [this](std::size_t, Job& job) {
                                                         std::lock_guard lock(one_at_a_time);
                                                         job();
                                                       });
    return {};
  }

  // Hands what the encoder has ready to the container.
  bool drain(AVCodecContext* codec, AVStream* stream) {
    for (;;) {
      int r = avcodec_receive_packet(codec, packet);
      // One frame sent may yield no packet or several. EAGAIN means that the encoder wants more
      // input, EOF that it has been flushed; neither is a failure.
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return fail("cannot encode", r);
      // A picture shows until the next; the last one, given again at the
      // end, for a millisecond, so that the container keeps it.
      if (codec == video && packet->duration == 0) packet->duration = 1;
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      // The muxer takes over the packet's data and leaves the packet blank, so the next round can
      // use it again. It may hold packets back to put the streams' times in order.
      r = av_interleaved_write_frame(format, packet);
      if (r < 0) return fail("cannot write", r);
    }
  }

  void encode_picture(int64_t pts, const std::vector<uint8_t>& pixels) {
    // The encoder may still refer to the buffer of the frame sent before; this gives the frame a
    // buffer of its own before it is overwritten.
    if (!error.empty() || av_frame_make_writable(frame) < 0) return;
    if (container == Container::kMp4) {
      for (int y = 0; y < height; ++y) {
        const uint8_t* src = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        // The source rows are packed at `width` bytes, but FFmpeg's rows may be padded, so each
        // plane is stepped through by its own linesize.
        uint8_t* luma0 = frame->data[0] + static_cast<std::ptrdiff_t>(2 * y) * frame->linesize[0];
        uint8_t* luma1 = luma0 + frame->linesize[0];
        uint8_t* cb = frame->data[1] + static_cast<std::ptrdiff_t>(y) * frame->linesize[1];
        uint8_t* cr = frame->data[2] + static_cast<std::ptrdiff_t>(y) * frame->linesize[2];
        for (int x = 0; x < width; ++x) {
          // An index beyond the palette takes colour 0 instead of reading past the table.
          const auto& c = ycbcr[src[x] < ycbcr.size() ? src[x] : 0];
          luma0[2 * x] = luma0[2 * x + 1] = luma1[2 * x] = luma1[2 * x + 1] = c[0];
          cb[x] = c[1];
          cr[x] = c[2];
        }
      }
    } else {
      for (int y = 0; y < height; ++y) {
        const uint8_t* src = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        auto* out = reinterpret_cast<uint32_t*>(frame->data[0] + static_cast<std::ptrdiff_t>(y) * frame->linesize[0]);
        for (int x = 0; x < width; ++x) out[x] = words[src[x] < words.size() ? src[x] : 0];
      }
    }
    // Stamps must rise from picture to picture; FfmpegWriter::picture and the check in finish see
    // to that.
    frame->pts = pts;
    if (int r = avcodec_send_frame(video, frame); r < 0) {
      fail("cannot encode a picture", r);
      return;
    }
    drain(video, video_stream);
  }

  // Sends the first `count` samples of the frame. encode_sound calls it with full frames; finish
  // sends the shorter remainder, which must come last. With frames of 1024 samples the stamps run
  // 0, 1024, 2048.
  void send_samples(int count) {
    samples->nb_samples = count;
    samples->pts = audio_pts;
    audio_pts += count;
    if (int r = avcodec_send_frame(audio, samples); r < 0) {
      fail("cannot encode the sound", r);
      return;
    }
    drain(audio, audio_stream);
    audio_filled = 0;
  }

  void encode_sound(const std::vector<int16_t>& in) {
    int capacity = audio->frame_size > 0 ? audio->frame_size : 4096;
    for (int16_t s : in) {
      if (!error.empty()) return;
      // Done when a frame is begun, not for each sample: the encoder may still hold the buffer
      // sent before, while a partly filled one has not been handed over.
      if (audio_filled == 0 && av_frame_make_writable(samples) < 0) return;
      samples->nb_samples = capacity;
      if (container == Container::kMp4) {
        // Maps the 16-bit range to -1.0 up to just under 1.0: 16384 becomes 0.5.
        reinterpret_cast<float*>(samples->data[0])[audio_filled] = static_cast<float>(s) / 32768.0f;
      } else {
        reinterpret_cast<int16_t*>(samples->data[0])[audio_filled] = s;
      }
      // A partly filled frame waits for the next block, so how the sound is split into blocks does
      // not affect the frames.
      if (++audio_filled == capacity) send_samples(capacity);
    }
  }

  void encode_subtitle(const captions::Cue& cue) {
    if (!error.empty()) return;
    std::string data;
    if (container == Container::kMp4) {
      // A mov_text packet begins with its text's length in two bytes, high byte first: 300 bytes
      // give 0x01, 0x2C. Text beyond 65535 bytes is cut so that the length fits.
      std::size_t n = std::min<std::size_t>(cue.text.size(), 0xFFFF);
      data += static_cast<char>(n >> 8);
      data += static_cast<char>(n & 0xFF);
      data.append(cue.text, 0, n);
    } else {
      data = cue.text;
    }
    AVPacket* p = av_packet_alloc();
    if (!p || av_new_packet(p, static_cast<int>(data.size())) < 0) {
      av_packet_free(&p);
      fail("cannot write a subtitle", AVERROR(ENOMEM));
      return;
    }
    std::copy(data.begin(), data.end(), p->data);
    p->pts = p->dts = static_cast<int64_t>(cue.start_ns / 1'000'000);
    // Start and end are each cut to milliseconds before subtracting, so a piece that begins where
    // another ends still meets it exactly. From 1.9 ms to 4.2 ms gives start 1, duration 3.
    p->duration = static_cast<int64_t>(cue.end_ns / 1'000'000) - p->pts;
    p->flags |= AV_PKT_FLAG_KEY;
    av_packet_rescale_ts(p, kMillisecondBase, text_stream->time_base);
    p->stream_index = text_stream->index;
    if (int r = av_interleaved_write_frame(format, p); r < 0) fail("cannot write a subtitle", r);
    av_packet_free(&p);
  }

  bool finish(uint64_t end_ns) {
    // The rest of this method uses the encoders on the caller's thread, so the queued jobs have to
    // be over first.
    queue->drain();
    queue->close();
    if (!error.empty()) return false;
    // The last picture shows until the end: it is given again there.
    auto end_pts = static_cast<int64_t>(end_ns / 1'000'000);
    // Skipped when the end falls in the last picture's own millisecond, since the same stamp would
    // then be sent twice.
    if (!last_picture.empty() && end_pts > last_pts) encode_picture(end_pts, last_picture);
    if (audio_filled > 0) send_samples(audio_filled);
    for (AVCodecContext* c : {video, audio}) {
      // A null frame tells the encoder that no more input comes; drain then collects what it held
      // back until it reports EOF.
      avcodec_send_frame(c, nullptr);
      drain(c, c == video ? video_stream : audio_stream);
    }
    if (!error.empty()) return false;
    if (int r = av_write_trailer(format); r < 0) return fail("cannot finish the file", r);
    // Pushes the buffered bytes through write_out now, so that a write failing this late still
    // shows in pb->error below.
    avio_flush(format->pb);
    return error.empty() && !format->pb->error;
  }
};

// The caller's side of the encoding: it stamps pictures and queues jobs, while Codecs does the
// work in them. Pictures, sound and subtitles share the one queue, so they are encoded in the
// order they were given, except that a picture is queued only when its successor or the end
// arrives.
class FfmpegWriter : public VideoWriter {
 public:
  explicit FfmpegWriter(Setup setup) : e_(std::move(setup)) {}
  std::string start() override { return e_.start(); }

  void picture(uint64_t t_ns, std::vector<uint8_t> pixels) override {
    auto pts = static_cast<int64_t>(t_ns / 1'000'000);
    // The pictures' stamps stay on the caller's side of the queue: a
    // picture within the same millisecond as the one before takes its
    // place.
    if (pts <= e_.last_pts) {
      // Pictures at 5.2 ms and 5.9 ms both get stamp 5; the second replaces the first, which has
      // not been queued yet.
      e_.last_picture = std::move(pixels);
      return;
    }
    if (!e_.last_picture.empty()) {
      // Queues the previous picture under its own stamp, moved out because the new one takes its
      // place just below.
      e_.queue->push([this, p = e_.last_pts, pic = std::move(e_.last_picture)] { e_.encode_picture(p, pic); });
    }
    e_.last_pts = pts;
    e_.last_picture = std::move(pixels);
  }

  void sound(std::vector<int16_t> samples) override {
    if (samples.empty()) return;
    e_.queue->push([this, s = std::move(samples)] { e_.encode_sound(s); });
  }

  void subtitle(captions::Cue cue) override {
    e_.queue->push([this, c = std::move(cue)] { e_.encode_subtitle(c); });
  }

  bool finish(uint64_t end_ns) override {
    if (!e_.last_picture.empty()) {
      // Copied, not moved: Codecs::finish gives the same picture again at the end time.
      e_.queue->push([this, p = e_.last_pts, pic = e_.last_picture] { e_.encode_picture(p, pic); });
    }
    return e_.finish(end_ns);
  }

  // Jobs write this text on the queue's thread, so it is to be read when none is running, as after
  // a failed finish.
  const std::string& error() const override { return e_.error; }

 private:
  Codecs e_;
};

}  // namespace

}  // namespace video

// C linkage keeps the name unmangled, so that dlsym can find it by its text. The setup is moved
// from, and the caller owns the writer returned, which still needs its start called.
extern "C" __attribute__((visibility("default"))) video::VideoWriter* ossendra_make_video_writer(video::Setup* setup) {
  return new video::FfmpegWriter(std::move(*setup));
}
