"""A camera's file branch that joins a pipeline which has run for a while starts its file then, and
sends it at its own pace from there: no picture leaves before its time. Against the pipeline's
running time alone, the file would have started with the pipeline and everything of it up to the
join would leave at once."""

import os
import tempfile
import unittest

import gi

gi.require_version("Gst", "1.0")
from gi.repository import Gst  # noqa: E402

import frame_stamp  # noqa: E402
import paced_file  # noqa: E402
from waiting import wait_until  # noqa: E402

# The pipeline runs this long before the branch joins: more than a key-frame interval of the file.
RUN_BEFORE_SECONDS = 1.5
PICTURES = 20
# What GStreamer's clock wait may return early by.
EARLY_SECONDS = 0.005


class PacedFileTest(unittest.TestCase):
    def test_a_branch_that_joins_a_running_pipeline_starts_its_file_then(self):
        Gst.init(None)
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "camera.mp4")
            frame_stamp.make_camera_file(path, 320, 240, 3)
            pipeline = Gst.parse_launch("audiotestsrc is-live=true ! fakesink sync=true")
            pipeline.set_state(Gst.State.PLAYING)
            try:
                self.assertTrue(wait_until(lambda: pipeline.get_clock() is not None and
                                           pipeline.get_clock().get_time() - pipeline.get_base_time()
                                           >= RUN_BEFORE_SECONDS * Gst.SECOND, 30), "the pipeline does not run")
                clock = pipeline.get_clock()
                branch = Gst.parse_bin_from_description(paced_file.launch(path) + " ! fakesink name=out sync=false",
                                                        False)
                paced = branch.get_by_name("paced")
                told, left = [], []
                paced_file.watch_start(paced, told.append)

                def leaves(_pad, info):
                    left.append((clock.get_time(), info.get_buffer().pts))
                    return Gst.PadProbeReturn.OK

                branch.get_by_name("out").get_static_pad("sink").add_probe(Gst.PadProbeType.BUFFER, leaves)
                joined = clock.get_time()
                paced_file.start_now(paced, pipeline)
                pipeline.add(branch)
                branch.sync_state_with_parent()
                self.assertTrue(wait_until(lambda: len(left) >= PICTURES, 30), "pictures sent: %d" % len(left))
                self.assertGreaterEqual(told[0], joined, "the file's start, in ns after the branch joined")
                for at, pts in left[:PICTURES]:
                    self.assertGreaterEqual(at, told[0] + pts - EARLY_SECONDS * Gst.SECOND,
                                            "the picture at %.3f s of the file left %.3f s before its time"
                                            % (pts / Gst.SECOND, (told[0] + pts - at) / Gst.SECOND))
            finally:
                pipeline.set_state(Gst.State.NULL)


if __name__ == "__main__":
    unittest.main()
