"""scripts/setup.sh against stand-ins for dpkg-query, apt-get, id and sudo: what it installs in
each mode, its one line per phase, the log a failure shows the end of, and a machine without
root or sudo."""
import os
import shutil
import subprocess
import tempfile
import textwrap
import unittest

SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
# Tools the script uses besides its stand-ins.
TOOLS = ["bash", "env", "dirname", "mkdir", "tail", "sed", "cat"]


def stub(path, body):
    with open(path, "w") as f:
        f.write("#!/bin/bash\n" + textwrap.dedent(body))
    os.chmod(path, 0o755)


class SetupTest(unittest.TestCase):
    def setUp(self):
        tmp = tempfile.TemporaryDirectory()
        self.addCleanup(tmp.cleanup)
        self.root = tmp.name
        os.makedirs(os.path.join(self.root, "scripts"))
        for name in ("setup.sh", "step.sh"):
            shutil.copy(os.path.join(SCRIPTS, name), os.path.join(self.root, "scripts", name))
        self.bin = os.path.join(self.root, "bin")
        os.makedirs(self.bin)
        for tool in TOOLS:
            os.symlink(shutil.which(tool), os.path.join(self.bin, tool))
        self.calls = os.path.join(self.root, "calls")
        # Installed: the packages named in $INSTALLED ("all" for every one).
        stub(os.path.join(self.bin, "dpkg-query"), """\
            for p in "$@"; do
              case "$p" in -*) continue ;; esac
              if [ "$INSTALLED" = all ] || [[ " $INSTALLED " == *" $p "* ]]; then echo "$p install ok installed"; fi
            done
            """)
        stub(os.path.join(self.bin, "id"), 'echo "$UID_OF_USER"\n')
        stub(os.path.join(self.bin, "apt-get"), f"""\
            echo "apt-get $*" >>{self.calls}
            for i in $(seq 1 60); do echo "progress line $i"; done
            [ "$1" = install ] && [ -n "$APT_FAILS" ] && {{ echo "E: the last word of apt"; exit 100; }}
            exit 0
            """)
        os.symlink(shutil.which("seq"), os.path.join(self.bin, "seq"))
        for tool in ("node", "npm"):
            stub(os.path.join(self.bin, tool), "exit 0\n")

    def with_sudo(self):
        stub(os.path.join(self.bin, "sudo"), f'echo "sudo $*" >>{self.calls}\n[ "$1" = -v ] && exit 0\nexec "$@"\n')

    def run_setup(self, *args, installed="", uid="0", apt_fails=""):
        env = {"PATH": self.bin, "INSTALLED": installed, "UID_OF_USER": uid, "APT_FAILS": apt_fails,
               "VELMORA_LOG_DIR": os.path.join(self.root, "logs")}
        return subprocess.run(["bash", os.path.join(self.root, "scripts", "setup.sh"), *args], env=env,
                              capture_output=True, text=True, timeout=30)

    def apt_calls(self):
        if not os.path.exists(self.calls):
            return []
        with open(self.calls) as f:
            return f.read().splitlines()

    def installed_by_apt(self):
        for line in self.apt_calls():
            if line.startswith("apt-get install"):
                return set(line.split()[5:])  # after "apt-get install -y -q --no-install-recommends"
        return set()

    def test_a_machine_that_has_everything_is_left_alone_silently(self):
        run = self.run_setup("test", installed="all")
        self.assertEqual((run.returncode, run.stdout, run.stderr), (0, "", ""))
        self.assertEqual(self.apt_calls(), [])

    def test_run_installs_what_building_and_running_need_and_test_the_rest_too(self):
        cases = [("run", {"cmake", "emscripten", "libwebkit2gtk-4.1-dev", "python3"},
                  {"libgtest-dev", "chromium", "xvfb", "clang"}),
                 ("test", {"cmake", "emscripten", "libgtest-dev", "chromium", "xvfb", "clang"}, set())]
        for mode, wanted, unwanted in cases:
            with self.subTest(mode):
                if os.path.exists(self.calls):
                    os.remove(self.calls)
                run = self.run_setup(mode, installed="g++")
                self.assertEqual(run.returncode, 0, run.stderr)
                packages = self.installed_by_apt()
                self.assertTrue(wanted <= packages, packages)
                self.assertFalse(unwanted & packages, packages)
                self.assertNotIn("g++", packages)  # installed already
                # One line naming them; apt's own output only in the log.
                lines = run.stdout.splitlines()
                self.assertEqual(len(lines), 1, run.stdout)
                self.assertTrue(lines[0].startswith("installing Debian packages: "), run.stdout)
                self.assertEqual(set(lines[0].split()[3:]), packages)
                with open(os.path.join(self.root, "logs", "setup-debian.log")) as f:
                    self.assertIn("progress line 60", f.read())

    def test_a_user_with_sudo_installs_through_it(self):
        self.with_sudo()
        run = self.run_setup("run", uid="1000")
        self.assertEqual(run.returncode, 0, run.stderr)
        calls = self.apt_calls()
        self.assertIn("sudo -v", calls)
        self.assertTrue(any(c.startswith("sudo env DEBIAN_FRONTEND=noninteractive apt-get install") for c in calls),
                        calls)

    def test_without_root_or_sudo_it_names_the_packages_and_what_to_do(self):
        run = self.run_setup("run", installed="g++", uid="1000")
        self.assertEqual(run.returncode, 1)
        self.assertEqual(run.stdout, "")
        self.assertIn("setup: missing Debian packages: cmake ", run.stderr)
        self.assertIn("needs root, and sudo is not installed", run.stderr)
        self.assertIn("apt-get install --no-install-recommends cmake ", run.stderr)
        self.assertNotIn("command not found", run.stderr)
        self.assertEqual(self.apt_calls(), [])

    def test_a_failed_install_shows_the_end_of_its_log(self):
        run = self.run_setup("run", apt_fails="1")
        self.assertEqual(run.returncode, 100)
        self.assertIn("failed: installing Debian packages: ", run.stderr)
        self.assertIn("E: the last word of apt", run.stderr)
        self.assertNotIn("progress line 1\n", run.stderr)  # only the end
        self.assertIn(os.path.join(self.root, "logs", "setup-debian.log"), run.stderr)

    def test_an_unknown_mode_is_refused(self):
        run = self.run_setup("everything", installed="all")
        self.assertEqual(run.returncode, 2)
        self.assertIn("usage: scripts/setup.sh [run|test]", run.stderr)


if __name__ == "__main__":
    unittest.main()
