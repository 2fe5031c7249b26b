"""What the test scripts share: the program under test as a command, checks that fail by
raising Failure, and the report, one line a check and the closing count, which CTest's log
shows and CI reads."""

import argparse
import subprocess


class Failure(Exception):
    pass


def program_command():
    """The --program to test, and the command that runs it: under --emulator when one is
    given."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--emulator", default="", help="command that runs the program")
    options = parser.parse_args()
    return options.program, options.emulator.split() + [options.program]


def failure_of(check, *arguments):
    """What made check(*arguments) fail: its Failure or the timeout of a run that did not
    end; None when it passed."""
    try:
        check(*arguments)
    except (Failure, subprocess.TimeoutExpired) as failure:
        return failure
    return None


def report(results):
    """Prints each (name, failure) of `results`, failure None for a check that passed, and
    gives the script's exit status."""
    passed = failed = 0
    for name, failure in results:
        if failure:
            failed += 1
            print(f"FAIL {name}: {failure}")
        else:
            passed += 1
            print(f"ok   {name}")
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0
