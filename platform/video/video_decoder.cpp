#include "platform/video/video_decoder.h"

#include <SDL2/SDL.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace quarn {

namespace {

// Larger pictures than any display shows are refused before anything is allocated for them.
constexpr int kMaxSourceSide = 8192;
constexpr int kMaxPictureSide = 4096;
// Sound tracks outside these are refused rather than resampled.
constexpr int kMinSoundRate = 4000;
constexpr int kMaxSoundRate = 192000;
// More samples in one decoded piece of sound than any real file holds means a damaged one.
constexpr int kMaxSoundFrameSamples = 1 << 20;
// Decoded sound nobody has taken is kept up to this many seconds, the oldest dropped.
constexpr int kMaxHeldSoundSeconds = 10;

std::string ffmpegError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

}  // namespace

struct VideoDecoder::Codec {
  AVFormatContext* format = nullptr;
  AVCodecContext* context = nullptr;
  SwsContext* scaler = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int stream = -1;
  bool draining = false;  // the file is read to its end; the decoder gives what it still holds

  AVCodecContext* sound = nullptr;  // set while the sound track is decoded
  SwrContext* resampler = nullptr;
  AVChannelLayout resamplerLayout = {};  // what the resampler was made for
  int resamplerFormat = -1;
  AVFrame* soundFrame = nullptr;
  int soundStream = -1;
  int soundChannels = 0;
  int soundRate = 0;
  std::vector<int16_t> samples;

  void stopSound() {
    swr_free(&resampler);
    av_channel_layout_uninit(&resamplerLayout);
    av_frame_free(&soundFrame);
    avcodec_free_context(&sound);
  }
  // Decodes the packet read (of the sound track) into samples; a damaged track stops the sound.
  void decodeSound();
  bool convertSound(AVFrame* f);

  ~Codec() {
    stopSound();
    sws_freeContext(scaler);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    avformat_close_input(&format);
  }
};

VideoDecoder::VideoDecoder() = default;

VideoDecoder::~VideoDecoder() {
  if (picture_) SDL_FreeSurface(picture_);
}

bool VideoDecoder::open(const std::string& path, int32_t width, int32_t height, std::string& error) {
  if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide) {
    error =
        "a video picture of " + std::to_string(width) + " x " + std::to_string(height) + " cannot be shown";
    return false;
  }
  // What FFmpeg would print about a damaged file reaches the user as our one message instead.
  av_log_set_level(AV_LOG_QUIET);
  auto codec = std::make_unique<Codec>();
  // Always a file: a name such as "http://..." or "concat:a|b" is not handed to FFmpeg's other
  // ways of reading.
  std::string file = "file:" + path;
  int rc = avformat_open_input(&codec->format, file.c_str(), nullptr, nullptr);
  if (rc < 0) {
    error = "cannot open the video " + path + ": " + ffmpegError(rc);
    return false;
  }
  if ((rc = avformat_find_stream_info(codec->format, nullptr)) < 0) {
    error = "cannot read the video " + path + ": " + ffmpegError(rc);
    return false;
  }
  const AVCodec* decoder = nullptr;
  codec->stream = av_find_best_stream(codec->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (codec->stream < 0 || decoder == nullptr) {
    error = "the file " + path + " holds no video that can be decoded";
    return false;
  }
  soundStream_ = av_find_best_stream(codec->format, AVMEDIA_TYPE_AUDIO, -1, codec->stream, nullptr, 0);
  if (soundStream_ < 0) soundStream_ = -1;
  AVStream* stream = codec->format->streams[codec->stream];
  codec->context = avcodec_alloc_context3(decoder);
  if (!codec->context || avcodec_parameters_to_context(codec->context, stream->codecpar) < 0 ||
      avcodec_open2(codec->context, decoder, nullptr) < 0) {
    error = "cannot start decoding the video " + path;
    return false;
  }
  int sourceW = codec->context->width, sourceH = codec->context->height;
  if (sourceW < 1 || sourceH < 1 || sourceW > kMaxSourceSide || sourceH > kMaxSourceSide ||
      codec->context->pix_fmt == AV_PIX_FMT_NONE) {
    error = "the video " + path + " has pictures of " + std::to_string(sourceW) + " x " +
            std::to_string(sourceH) + ", which cannot be shown";
    return false;
  }
  codec->packet = av_packet_alloc();
  codec->frame = av_frame_alloc();
  if (!codec->packet || !codec->frame) {
    error = "out of memory for the video " + path;
    return false;
  }
  AVRational rate = av_guess_frame_rate(codec->format, stream, nullptr);
  if (rate.num > 0 && rate.den > 0) {
    double seconds = av_q2d(av_inv_q(rate));
    if (seconds > 0.001 && seconds < 10) frameSeconds_ = seconds;
  }
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!picture) {
    error = std::string("cannot make the video picture: ") + SDL_GetError();
    return false;
  }
  if (picture_) SDL_FreeSurface(picture_);
  picture_ = picture;
  SDL_FillRect(picture_, nullptr, SDL_MapRGB(picture_->format, 0, 0, 0));
  codec_ = std::move(codec);
  return true;
}

bool VideoDecoder::startSound(std::string& error) {
  if (!codec_) return false;
  Codec& c = *codec_;
  if (c.sound) return true;
  if (soundStream_ < 0) {
    error = "the video has no sound";
    return false;
  }
  const AVCodecParameters* parameters = c.format->streams[soundStream_]->codecpar;
  const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
  c.sound = decoder ? avcodec_alloc_context3(decoder) : nullptr;
  if (!c.sound || avcodec_parameters_to_context(c.sound, parameters) < 0 ||
      avcodec_open2(c.sound, decoder, nullptr) < 0) {
    c.stopSound();
    error = "the video's sound cannot be decoded";
    return false;
  }
  int channels = c.sound->ch_layout.nb_channels;
  int rate = c.sound->sample_rate;
  if (channels < 1 || channels > 64 || rate < kMinSoundRate || rate > kMaxSoundRate) {
    c.stopSound();
    error = "the video's sound (" + std::to_string(channels) + " channels at " + std::to_string(rate) +
            " Hz) cannot be played";
    return false;
  }
  c.soundFrame = av_frame_alloc();
  if (!c.soundFrame) {
    c.stopSound();
    error = "out of memory for the video's sound";
    return false;
  }
  c.soundStream = soundStream_;
  c.soundChannels = channels > 1 ? 2 : 1;
  c.soundRate = rate;
  soundChannels_ = c.soundChannels;
  soundRate_ = rate;
  return true;
}

void VideoDecoder::takeSound(std::vector<int16_t>& samples) {
  samples.clear();
  if (codec_) samples.swap(codec_->samples);
}

bool VideoDecoder::Codec::convertSound(AVFrame* f) {
  if (f->nb_samples < 1 || f->nb_samples > kMaxSoundFrameSamples || f->sample_rate != soundRate ||
      f->ch_layout.nb_channels < 1 || f->format < 0)
    return false;
  // The resampler is made for the first piece and made again when a piece differs from it (a
  // track may change its layout mid-stream).
  if (!resampler || f->format != resamplerFormat ||
      av_channel_layout_compare(&f->ch_layout, &resamplerLayout) != 0) {
    swr_free(&resampler);
    av_channel_layout_uninit(&resamplerLayout);
    AVChannelLayout out = {};
    av_channel_layout_default(&out, soundChannels);
    int rc = swr_alloc_set_opts2(&resampler, &out, AV_SAMPLE_FMT_S16, soundRate, &f->ch_layout,
                                 static_cast<AVSampleFormat>(f->format), f->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&out);
    if (rc < 0 || swr_init(resampler) < 0 || av_channel_layout_copy(&resamplerLayout, &f->ch_layout) < 0) {
      swr_free(&resampler);
      return false;
    }
    resamplerFormat = f->format;
  }
  int room = swr_get_out_samples(resampler, f->nb_samples);
  if (room < 0 || room > 2 * kMaxSoundFrameSamples) return false;
  size_t start = samples.size();
  samples.resize(start + static_cast<size_t>(room) * soundChannels);
  uint8_t* planes[1] = {reinterpret_cast<uint8_t*>(samples.data() + start)};
  int got =
      swr_convert(resampler, planes, room, const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
  if (got < 0) {
    samples.resize(start);
    return false;
  }
  samples.resize(start + static_cast<size_t>(got) * soundChannels);
  auto limit = static_cast<size_t>(kMaxHeldSoundSeconds) * soundRate * soundChannels;
  if (samples.size() > limit)
    samples.erase(samples.begin(), samples.begin() + static_cast<ptrdiff_t>(samples.size() - limit));
  return true;
}

void VideoDecoder::Codec::decodeSound() {
  int rc = avcodec_send_packet(sound, packet);
  if (rc < 0 && rc != AVERROR_INVALIDDATA && rc != AVERROR(EAGAIN)) {
    stopSound();
    return;
  }
  while ((rc = avcodec_receive_frame(sound, soundFrame)) == 0) {
    bool converted = convertSound(soundFrame);
    av_frame_unref(soundFrame);
    if (!converted) {
      stopSound();
      return;
    }
  }
  if (rc != AVERROR(EAGAIN) && rc != AVERROR_EOF && rc != AVERROR_INVALIDDATA) stopSound();
}

bool VideoDecoder::nextFrame(std::string& error) {
  if (!codec_) return false;
  Codec& c = *codec_;
  for (;;) {
    int rc = avcodec_receive_frame(c.context, c.frame);
    if (rc == 0) break;
    if (rc == AVERROR_EOF) return false;
    if (rc != AVERROR(EAGAIN)) {
      error = "the video cannot be decoded further: " + ffmpegError(rc);
      return false;
    }
    if (c.draining) return false;
    // The decoder wants more of the file: the next packet of our stream, or the end.
    for (;;) {
      rc = av_read_frame(c.format, c.packet);
      if (rc < 0) {
        c.draining = true;
        avcodec_send_packet(c.context, nullptr);
        break;
      }
      bool ours = c.packet->stream_index == c.stream;
      if (c.sound && c.packet->stream_index == c.soundStream) c.decodeSound();
      int sent = ours ? avcodec_send_packet(c.context, c.packet) : 0;
      av_packet_unref(c.packet);
      // A damaged packet is skipped, as players do; the decoder says when nothing is left.
      if (ours && (sent == 0 || sent == AVERROR_INVALIDDATA)) break;
      if (ours && sent < 0 && sent != AVERROR(EAGAIN)) {
        error = "the video cannot be decoded further: " + ffmpegError(sent);
        return false;
      }
    }
  }
  AVFrame* f = c.frame;
  // A picture may change size mid-stream (or claim a size it does not have): the scaler is made
  // for each size met, and a size out of range ends the video.
  if (f->width < 1 || f->height < 1 || f->width > kMaxSourceSide || f->height > kMaxSourceSide ||
      f->format < 0) {
    av_frame_unref(f);
    error = "the video holds a picture that cannot be shown";
    return false;
  }
  c.scaler =
      sws_getCachedContext(c.scaler, f->width, f->height, static_cast<AVPixelFormat>(f->format), picture_->w,
                           picture_->h, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!c.scaler) {
    av_frame_unref(f);
    error = "the video's pictures cannot be converted for the display";
    return false;
  }
  SDL_LockSurface(picture_);
  uint8_t* planes[4] = {static_cast<uint8_t*>(picture_->pixels), nullptr, nullptr, nullptr};
  int pitches[4] = {picture_->pitch, 0, 0, 0};
  sws_scale(c.scaler, f->data, f->linesize, 0, f->height, planes, pitches);
  SDL_UnlockSurface(picture_);
  av_frame_unref(f);
  return true;
}

bool VideoDecoder::rewind() {
  if (!codec_) return false;
  Codec& c = *codec_;
  if (av_seek_frame(c.format, c.stream, 0, AVSEEK_FLAG_BACKWARD) < 0) return false;
  avcodec_flush_buffers(c.context);
  c.draining = false;
  if (c.sound) {
    avcodec_flush_buffers(c.sound);
    swr_free(&c.resampler);
    c.samples.clear();
  }
  return true;
}

}  // namespace quarn
