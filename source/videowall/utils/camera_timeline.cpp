#include "videowall/utils/camera_timeline.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvo::desktop::utils {
namespace {

// Steps between packets this close are one: a camera's times are whole ticks of its clock, read as seconds.
constexpr double kSameStepSeconds = 0.001;

// The least-squares line through spans' closes and earliest packets, and how far they scatter about it.
struct Line {
  double meanTime = 0.0;
  double meanEarly = 0.0;
  double slope = 0.0;
  double scatter = 0.0;

  double at(double time) const { return meanEarly + slope * (time - meanTime); }
  // How far off the line a span is before it leaves it (kPaceTurnScatters).
  double reach() const { return std::max(kMinPaceScatterSeconds, kPaceTurnScatters * scatter); }
};

Line fit(std::deque<std::pair<double, double>>::const_iterator begin,
         std::deque<std::pair<double, double>>::const_iterator end) {
  const auto count = static_cast<double>(end - begin);
  Line line;
  for (auto span = begin; span != end; ++span) {
    line.meanTime += span->first / count;
    line.meanEarly += span->second / count;
  }
  double covariance = 0.0;
  double variance = 0.0;
  for (auto span = begin; span != end; ++span) {
    covariance += (span->first - line.meanTime) * (span->second - line.meanEarly);
    variance += (span->first - line.meanTime) * (span->first - line.meanTime);
  }
  line.slope = covariance / variance;
  // Two of the spans go to placing the line.
  double squares = 0.0;
  for (auto span = begin; span != end; ++span) {
    const double off = span->second - line.at(span->first);
    squares += off * off;
  }
  line.scatter = count > 2.0 ? std::sqrt(squares / (count - 2.0)) : 0.0;
  return line;
}

}  // namespace

CameraTimeline::CameraTimeline(MasterClock& clock, double lead) : clock(clock), lead(lead) {}

double CameraTimeline::place(int stream, double time, double now) {
  const auto [found, first] =
      tracks.try_emplace(stream, Track{time, now, 0.0, time, -std::numeric_limits<double>::infinity(), std::nullopt,
                                       std::nullopt, std::nullopt});
  Track& track = found->second;
  const double advance = time - track.lastCameraTime;
  bool steady = false;
  const double waited = std::max(now - track.lastArrival, 0.0);
  // A camera silent for a while (packets lost, a restart) moves its clock on by as long: that is no step. A stall
  // on the way brings packets late, not a step back. Packets come in decode order: a picture may come after one
  // shown after it (B-frames), but not before the latest time the stream had come to before its latest.
  const bool stepsBack = advance < -kMaxCameraClockStepSeconds || time < track.latestBefore;
  if (!first && (stepsBack || advance - waited > kMaxCameraClockStepSeconds)) {
    // The step is taken to have come at once: the packet follows the one before by the time between their
    // arrivals, as every stream of the camera that makes the step does.
    track.offset += waited - advance;
    spans.clear();
    // The pictures that come after it and are shown before it are no step back.
    track.latest = time;
    track.latestBefore = -std::numeric_limits<double>::infinity();
  } else {
    if (advance > 0.0) {
      // The packet before came up to its step to this one after its time: it came as this one was sent, and this
      // one would have been that far before its time by the clock as it stands. Not so when the stream went silent
      // for a step longer than the one before (nearer to it than to the one before): the packets between were lost
      // or not sent, and the packet before came on time; a stream that turns slower is read from its next step on.
      const bool wentSilent = track.step && advance > *track.step + kSameStepSeconds &&
                              waited > (advance + *track.step) / 2.0;
      // Nor when the way stalled between the two (this one came a drift's worth and more later after the one before
      // than its step) while a span closed: the packet before came before the stall, and would stand for the stream
      // in a span whose packets of every other stream came after it, that much later.
      const bool stalledAcrossSpans =
          waited > advance + kMaxDriftSeconds && (!spanStart || *spanStart >= track.lastArrival);
      const double sentEarly = time + track.offset - masterTime(clock, track.lastArrival);
      if (!wentSilent && !stalledAcrossSpans && !std::isnan(sentEarly)) {
        beyondStep(track, sentEarly);
      }
      // So does this one, by a step no longer than the one before: this packet's own lateness, seen now.
      steady = track.step && advance <= *track.step + kSameStepSeconds;
      track.step = advance;
    }
    if (time > track.latest) {
      track.latestBefore = track.latest;
      track.latest = time;
    }
  }
  track.lastCameraTime = time;
  track.lastArrival = now;
  closeSpan(now);
  const double placed = time + track.offset;
  const double master = masterTime(clock, now);
  if (std::isnan(master)) {
    return placed;
  }
  if (placed - master > lead + kMaxLatenessSeconds) {
    moveClock(clock, placed - lead, now);
    turn.reset();
    // The span's packets came against the clock before.
    spanStart.reset();
    spanEarliest.reset();
    behind.reset();
    for (auto& [_, other] : tracks) {
      other.earliest.reset();
      other.earliestBeyondStep.reset();
    }
    return placed;
  }
  const double early = placed - master;
  spanStart = spanStart.value_or(now);
  track.earliest = std::max(track.earliest.value_or(early), early);
  if (steady) {
    beyondStep(track, early + *track.step);
  }
  spanEarliest = std::max(spanEarliest.value_or(placed - now), placed - now);
  return placed;
}

void CameraTimeline::beyondStep(Track& track, double early) {
  track.earliestBeyondStep = std::max(track.earliestBeyondStep.value_or(early), early);
}

void CameraTimeline::closeSpan(double now) {
  // The span closes at the first packet past its length: what came in a burst at its end has the packets after it
  // in the next span.
  if (!spanStart || now - *spanStart < kDriftSpanSeconds) {
    return;
  }
  spanStart.reset();
  // The span's earliest packet against its time, of any stream, and the earliest beyond its step to the next.
  double earliest = -std::numeric_limits<double>::infinity();
  double earliestBeyondStep = -std::numeric_limits<double>::infinity();
  for (const auto& [_, track] : tracks) {
    earliest = std::max(earliest, track.earliest.value_or(earliest));
    earliestBeyondStep = std::max(earliestBeyondStep, track.earliestBeyondStep.value_or(earliestBeyondStep));
  }
  const double drift = earliest - lead;
  if (spanEarliest) {
    followPace(now, *spanEarliest, drift);
    spanEarliest.reset();
  }
  for (auto& [_, track] : tracks) {
    // Its earliest packet came far behind another stream's, each beyond its own step: it is not the way (that delays
    // every stream alike), but the stream's times that disagree with the others'.
    const double skew = track.earliestBeyondStep ? earliestBeyondStep - *track.earliestBeyondStep : 0.0;
    // Near the bound, a stream found in line stays so and one not yet found in line is moved (kStreamSkewNoiseSeconds).
    const double bound = kMaxStreamSkewSeconds + (track.inLine ? kStreamSkewNoiseSeconds : -kStreamSkewNoiseSeconds);
    if (skew > bound) {
      track.offset += skew;
      spans.clear();
      track.inLine = true;
    } else if (track.earliestBeyondStep && skew <= kMaxStreamSkewSeconds - kStreamSkewNoiseSeconds) {
      track.inLine = true;
    }
    track.earliest.reset();
    track.earliestBeyondStep.reset();
  }
  if (turn && clock.audioTimeValid.load()) {
    // The pace takes back what a turn of the camera's pace drifted the clock off it: a move would leave the sound,
    // which carries the clock, off it. Nor do its spans end a row of spans behind the lead: a delay building up
    // that looked like a turn leaves the clock where it was, and those before and after it move it on. Without
    // sound nothing carries the clock at the pace: it is moved as for any camera.
    return;
  }
  if (drift < -kMaxDriftSeconds) {
    moveClock(clock, masterTime(clock, now) + drift, now);
    behind.reset();
  } else if (drift > kMaxDriftSeconds) {
    // Only a clock left behind for a while is moved on, by the least it was behind: a delay on the way that comes
    // and goes would otherwise move it back and forth, and the sound with it.
    behind = behind ? Behind{behind->spans + 1, std::min(behind->least, drift)} : Behind{1, drift};
    if (behind->spans >= kSpansBehindBeforeMovingOn) {
      moveClock(clock, masterTime(clock, now) + behind->least, now);
      behind.reset();
    }
  } else {
    behind.reset();
  }
}

void CameraTimeline::followPace(double now, double early, double drift) {
  // A delay on the way that builds up over two spans leaves the line as a turn does; once it goes, the span comes
  // back to the line of the spans before (or past it, where the delay had begun within the last of them): the
  // spans and the pace are those from before, as if the delay had not been.
  if (turn) {
    const Line line = fit(turn->before.begin(), turn->before.end());
    const double off = early - line.at(now);
    if (std::abs(off) <= line.reach() || off * turn->away < 0.0) {
      spans = turn->before;
      clock.pace = turn->pace;
      turn.reset();
    }
  }
  // A change from the span before beyond what a drift makes is a step of the camera's clock or a delay on the way,
  // which tells nothing of its pace: the slope is taken from here on.
  if (!spans.empty() && std::abs(early - spans.back().second) > kMaxDriftSeconds) {
    spans.clear();
    turn.reset();
  }
  spans.emplace_back(now, early);
  if (spans.size() > kPaceSpans) {
    spans.pop_front();
  }
  if (turn && (std::abs(drift - turn->drift) < kMinPaceScatterSeconds || ++turn->spans >= 2 * kPaceSpans)) {
    turn.reset();
  }
  // A camera whose pace turns leaves the line of the spans before, each span further than the one before; a delay
  // on the way that comes and goes leaves it by as much for each span it lasts, which is no pace. The slope of the
  // old spans with the new would take as many spans to turn, the clock meanwhile drifting off the camera: it is
  // taken from the last span on the line on, and what the clock drifted off the camera before the turn showed is
  // taken back by the pace, until the clock is back where it was against the lead.
  if (spans.size() >= kMinPaceSpans + 2) {
    const Line before = fit(spans.begin(), spans.end() - 2);
    const double bound = before.reach();
    const auto& [firstTime, firstEarly] = spans[spans.size() - 2];
    const auto& [lastTime, lastEarly] = spans.back();
    const double first = firstEarly - before.at(firstTime);
    const double further = lastEarly - before.at(lastTime) - first;
    if (std::abs(first) > bound && std::abs(further) > bound && first * further > 0.0) {
      // A turn seen again while one is taken back (the line of its few spans bends as the delay stops building, or
      // the camera turns back) keeps the line, the pace and where the clock stood against the lead from before the
      // first: what the clock drifted over both is taken back, not only what it drifted since the second showed.
      Turn next{drift - first - further, 0, 1.0 + std::clamp(before.slope, -kMaxPaceChange, kMaxPaceChange),
                {spans.begin(), spans.end() - 2}, first};
      if (turn) {
        next.drift = turn->drift;
        next.pace = turn->pace;
        next.before = std::move(turn->before);
        next.away = turn->away;
      }
      spans.erase(spans.begin(), spans.end() - 3);
      turn = std::move(next);
    }
  }
  if (spans.size() < kMinPaceSpans) {
    return;
  }
  // The least-squares slope: a camera whose clock runs slow sends each packet later against its time by as much.
  const double takeBack = turn ? kTurnPull * (drift - turn->drift) / kDriftSpanSeconds : 0.0;
  double pace = 1.0 + std::clamp(fit(spans.begin(), spans.end()).slope + takeBack, -kMaxPaceChange, kMaxPaceChange);
  // What looks like a turn may be a delay building up: the sound, played at the pace, is kept within its pitch.
  if (turn) {
    pace = std::clamp(pace, turn->pace - kMaxTurnPitch, turn->pace + kMaxTurnPitch);
  }
  clock.pace = pace;
}

}  // namespace orvo::desktop::utils
