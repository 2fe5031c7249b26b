"""The report of a test script: one line a check and the closing count, which CTest's log
shows and CI reads."""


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
