"""The program's video-widget commands over the desktop link reach its video-widget service: each
command is answered, which the link does only when the service exists.

Usage: program_video_widget_link.py PROGRAM [unittest arguments]"""

import subprocess
import sys
import tempfile
import unittest

PROGRAM = sys.argv.pop(1)

import desktop_peer  # noqa: E402
from process_stop import stop_process  # noqa: E402
from waiting import START_SECONDS  # noqa: E402
from desktop_peer import widget_command  # noqa: E402
from orvo.desktop.videowall.v1.ipc import video_widget_ui_service_command_pb2 as widget_pb2  # noqa: E402


class VideoWidgetCommands(unittest.TestCase):
    def test_video_widget_commands_are_answered(self):
        with tempfile.TemporaryDirectory() as directory:
            desktop, server, target = desktop_peer.serve(directory)

            env = desktop_peer.program_env(target, directory)
            process = subprocess.Popen([PROGRAM], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
            try:
                self.assertTrue(desktop.initialised.wait(START_SECONDS))
                empty = desktop_peer.EMPTY_ANSWER
                for name, command in [
                        ("close", widget_command(close_window=widget_pb2.VideoWidgetUIServiceCommand.CloseWindow())),
                        ("open Ezviz", widget_command(open_window=widget_pb2.VideoWidgetUIServiceCommand.OpenWindow(
                            camera_name="Yard", ezviz=widget_pb2.VideoWidgetUIServiceCommand.Ezviz(serial="C1")))),
                        ("close again", widget_command(close_window=widget_pb2.VideoWidgetUIServiceCommand.CloseWindow())),
                ]:
                    with self.subTest(name):
                        desktop.commands.put(command)
                        self.assertEqual(desktop.answers.get(timeout=20), [empty])
                self.assertIsNone(process.poll())
            finally:
                server.stop(0)
                stop_process(process, 30, terminate=False)


if __name__ == "__main__":
    unittest.main()
