#pragma once

#include <cstddef>
#include <deque>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>

#include "videowall/utils/master_clock.h"

namespace orvo::desktop::utils {

// A step of a camera's clock beyond this, back or forward further than the time between the packets' arrivals,
// is a step of the clock, not of the stream: the video sink's gap rule takes a longer step between pictures for a
// gap already. A stream's time going back to before the latest it had come to before its latest is a step back
// too, however short of this: pictures in decode order (B-frames) never go back that far.
inline constexpr double kMaxCameraClockStepSeconds = 2.0;
// A packet due further than this after it arrives (beyond the clock's lead) moves the clock on to it.
inline constexpr double kMaxLatenessSeconds = 0.75;
// Over each span of arrivals this long, the packet that came furthest before its time tells how the camera's clock
// stands against ours: over a span, some packet comes through the network without delay.
inline constexpr double kDriftSpanSeconds = 1.0;
// A span whose earliest packet came due further than this short of the lead moves the clock back by as much, for
// both sinks alike; so many spans in a row whose earliest came due further than this beyond it move it on.
inline constexpr double kMaxDriftSeconds = 0.25;
inline constexpr int kSpansBehindBeforeMovingOn = 5;
// How fast the camera's clock runs against ours is the slope of the spans' earliest packets' arrivals against their
// times, over the last kPaceSpans spans (from kMinPaceSpans on, up to kMaxPaceChange off ours; a change by more than
// kMaxDriftSeconds from one span to the next, a step or a delay, starts them anew; a turn of the camera's pace
// starts them from the last span before it): the clock's pace, which the audio sink plays the sound at, carrying
// the clock along with it, so that no drift builds up.
inline constexpr std::size_t kPaceSpans = 8;
// Two spans are one difference of arrivals: packets that come in bursts late by turns make it a pace a tenth off
// ours, heard as such; three spans' slope keeps within the pitch.
inline constexpr std::size_t kMinPaceSpans = 3;
// A span's earliest packet is off the line of the spans before by more than their scatter about it times this
// before the camera's pace is taken to have turned; and by more than this, however little they scatter: its
// packets' own spacing and the reader's timing move it by as much on a quiet network.
inline constexpr double kPaceTurnScatters = 3.0;
inline constexpr double kMinPaceScatterSeconds = 0.02;
// After a turn of the camera's pace, the clock's pace takes back this part of what the turn drifted it off the lead
// each span, a few hundredths off the camera's pitch, until it is back within kMinPaceScatterSeconds of where it was
// (or twice kPaceSpans spans on: kept within kMaxTurnPitch of the pace before, a turn of 5 % takes back a hundredth a
// span); it is not moved meanwhile.
inline constexpr double kTurnPull = 0.3;
// Meanwhile the pace stays within this of the pace before the turn: a delay on the way that builds up looks like a
// turn until it goes, and the sound played at the pace is heard that much off the camera's pitch, under the 8 % a
// listener hears (the audio sink's own corrections come on top). A camera's pace turns by far less.
inline constexpr double kMaxTurnPitch = 0.06;
// A stream of the camera whose earliest packet of a span, beyond its step to its next packet, came further than this
// short of the others' earliest beyond theirs is out of line with them (the camera's sender reports for it disagree
// with those for the others): its times are moved on by as much, for its sound to play and its pictures to be paced,
// whether the clock is past it yet or not (a stream ahead moves the clock on to it only spans later). A packet comes
// up to that step after its time whatever its stamps: a sound packet once its sound is all made, a picture once
// FFmpeg's RTSP demuxer reads the next one's first packet in decode order (a whole second at 1 picture a second, when
// the clock of a stream with sound is past the picture already: moved on, it waited that long again for the clock to
// reach it). Both sides are taken beyond their steps: against another's earliest packet alone, a stream is put in
// line short by the other's step. The step is the one to the next packet, not from the one before: a reference
// picture sent before the B-frames shown ahead of it comes with them, and a camera that turns slow gives its last
// fast picture a slow step late.
inline constexpr double kMaxStreamSkewSeconds = 0.5;
// A stream not yet found in line with the others is moved by a skew this short of kMaxStreamSkewSeconds, one found in
// line (or moved in line) only by a skew this far beyond it: each stream's earliest packet of a span is moved by as
// much as kMinPaceScatterSeconds on a quiet network. A stream whose stamps sit at the bound, left behind the clock from
// the start, would have its sound due before it arrives for good; once in line, it would be moved mid-stream, its
// sound broken, whenever that timing tips it over.
inline constexpr double kStreamSkewNoiseSeconds = 2.0 * kMinPaceScatterSeconds;

// Places a live camera's packet times on its stream's master clock, in the order the reader reads them. A step of the
// camera's clock is taken out of the times of the stream that makes it: they go on from the time before by the time
// between the arrivals, and the sinks keep their pace over it. A camera whose clock runs fast sends each packet earlier
// before its time than the one before, and its pictures and sound, paced by a clock that runs at our pace, would fall
// ever further behind: a packet due more than kMaxLatenessSeconds (plus the lead) after it arrives re-bases the clock
// on it, for both sinks alike, and what the sinks hold already is then shown at once (the video sink catches up with
// those pictures rather than passing them over: MasterClock::catchUpTo). A camera whose clock runs slow sends packets
// that arrive ever later after their time: the sound, arriving no faster than it plays, could never catch up with a
// clock running ahead of it. So over each span of kDriftSpanSeconds of arrivals, the packet that came earliest against
// its time is taken to have come without delay: due more than kMaxDriftSeconds short of the lead after it arrived, it
// moves the clock back to make it due the lead after it arrived. A burst after a stall on the way comes with packets on
// time after it, and moves nothing. The audio sink carries the clock along with the sound it holds, which a catch-up
// (after opening, or once a stream is moved in line) can leave up to kMaxLatenessSeconds behind the lead, as can a
// delay on the way that moved it back and is over: packets due more than kMaxDriftSeconds beyond the lead over
// kSpansBehindBeforeMovingOn spans in a row move it on as well. The clock follows the stream that comes earliest
// against its time; a stream left behind it by times that disagree with the others' is moved in line
// (kMaxStreamSkewSeconds). The camera's pace, found over the spans, is kept on the clock: the sound played at it
// carries the clock at the camera's pace, and a camera off ours drifts no further.
class CameraTimeline {
 public:
  // `lead` is how far before its time a packet arrives on a camera that keeps our pace: the time the clock was
  // started after the camera began to send.
  CameraTimeline(MasterClock& clock, double lead);

  // The time to give the packet of stream `stream` whose camera time is `time`, read at monotonic time `now`.
  double place(int stream, double time, double now);

 private:
  struct Track {
    double lastCameraTime = 0.0;
    double lastArrival = 0.0;
    double offset = 0.0;
    // The latest camera time so far, and the latest before the packet that came to it.
    double latest = 0.0;
    double latestBefore = -std::numeric_limits<double>::infinity();
    // How long before its time its earliest packet of the span came; and the most that its packets would have come
    // before their times had they come as they were sent (kMaxStreamSkewSeconds).
    std::optional<double> earliest;
    std::optional<double> earliestBeyondStep;
    // The camera time from the packet before to the latest, forward and not a step of the camera's clock.
    std::optional<double> step;
    // Found in line with the others over a span, or moved in line (kStreamSkewNoiseSeconds).
    bool inLine = false;
  };
  // The spans in a row whose earliest packet came due beyond the lead, and the least it was beyond it.
  struct Behind {
    int spans = 0;
    double least = 0.0;
  };

  // Takes the span closing at `now`, whose earliest packet came `early` before its time by our clock, into the
  // clock's pace; `drift` is how far beyond the lead the span's earliest packet came due.
  void followPace(double now, double early, double drift);
  // Takes a packet of `track` that would have come `early` before its time, had it come as it was sent, into the span.
  static void beyondStep(Track& track, double early);
  // Closes the span when it is over at `now`: lines up the streams out of line with the others, and moves the clock
  // to the lead when the span's earliest packet (or those of the spans in a row behind it) came due too far from it.
  void closeSpan(double now);

  MasterClock& clock;
  const double lead;
  std::unordered_map<int, Track> tracks;
  // When the span of arrivals so far began; its earliest packet is that of its tracks' earliest.
  std::optional<double> spanStart;
  std::optional<Behind> behind;
  // How long before its time, by our clock, the span's earliest packet came so far.
  std::optional<double> spanEarliest;
  // Each span's close and how long before its time its earliest packet came by our clock, the latest last; cleared
  // when a stream's times are moved (a step of the camera's clock, a stream moved in line).
  std::deque<std::pair<double, double>> spans;
  // A turn of the camera's pace whose drift the clock's pace takes back: how far beyond the lead the spans' earliest
  // packets came due before it, and the spans since; the camera's pace and the spans before it (their slope, not the
  // clock's pace, which a turn taken back just before carries off it), and how far (and which way) the first span of
  // the turn left their line.
  struct Turn {
    double drift = 0.0;
    std::size_t spans = 0;
    double pace = 1.0;
    std::deque<std::pair<double, double>> before;
    double away = 0.0;
  };
  std::optional<Turn> turn;
};

}  // namespace orvo::desktop::utils
