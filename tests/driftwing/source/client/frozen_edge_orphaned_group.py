"""The frozen-edge streaming test, run in a process group that loses its last tie to its session while
the edge is frozen, as when whatever started the test run ends before the run does.

The kernel hangs up (SIGHUP, then SIGCONT) the stopped processes of a process group left that way.
A fake cloud frozen with SIGSTOP in the test's own group would end there, and its edge with it, and
never come back when the test lets it go on; the test has to find it frozen still.

    frozen_edge_orphaned_group.py <driftwing test program>
"""
import json
import os
import subprocess
import sys
import tempfile
import time
import unittest

PROGRAM = sys.argv[1] if len(sys.argv) > 1 else None
CASE = "AiortcEdgeStreamingTest.AFrozenEdgeIsToldWithinSecondsAndPlaysAgainOnItsReturn"
# The case freezes its cloud about a quarter of a minute in, later on a slow machine.
FREEZE_BOUND = 300


def stopped_child(parent):
    """Whether a child of `parent` is stopped (state T in /proc)."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if fields[0] == "T" and int(fields[1]) == parent:
            return True
    return False


def run_in_group_orphaned_at_freeze(report):
    """Runs the case in a new process group whose leader ends once the case's cloud is stopped;
    passes the case's output on and answers whether the case ran to its end."""
    output_read, output_write = os.pipe()
    leader = os.fork()
    if leader == 0:
        os.close(output_read)
        os.setpgid(0, 0)
        case = subprocess.Popen([PROGRAM, f"--gtest_filter={CASE}", f"--gtest_output=json:{report}"],
                                stdout=output_write, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + FREEZE_BOUND
        while case.poll() is None and not stopped_child(case.pid) and time.monotonic() < deadline:
            time.sleep(0.05)
        # The group's leader goes; the case, now a child of init, is the group's only tie left.
        os._exit(0)
    os.close(output_write)
    # Read as it comes, to the end of the case and of every process that shares its output.
    with os.fdopen(output_read, "rb") as output:
        for line in output:
            sys.stdout.buffer.write(line)
            sys.stdout.flush()
    os.waitpid(leader, 0)
    return os.path.exists(report)


class FrozenEdgeInAnOrphanedGroupTest(unittest.TestCase):
    def test_the_frozen_cloud_waits_for_the_test_to_let_it_go_on(self):
        with tempfile.TemporaryDirectory() as directory:
            report = os.path.join(directory, "report.json")
            self.assertTrue(run_in_group_orphaned_at_freeze(report), "the case did not finish")
            with open(report) as file:
                result = json.load(file)
        self.assertEqual(result["tests"], 1)
        self.assertEqual(result["failures"], 0, json.dumps(result, indent=1))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
