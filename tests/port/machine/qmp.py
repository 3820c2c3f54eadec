#!/usr/bin/env python3
"""Sends one command to a QEMU's monitor (QMP) and prints its answer:
qmp.py SOCKET COMMAND [ARGUMENTS-AS-JSON]. Fails with the monitor's error.
run.py asks through ask()."""
import json
import socket
import sys


class MonitorError(Exception):
    pass


def ask(path, command, arguments=None):
    """The monitor's answer to COMMAND; MonitorError with its error."""
    with socket.socket(socket.AF_UNIX) as link:
        link.settimeout(60)
        link.connect(path)
        stream = link.makefile("rw")
        json.loads(stream.readline())  # the greeting
        answer = None
        for request in ({"execute": "qmp_capabilities"}, {"execute": command, "arguments": arguments or {}}):
            stream.write(json.dumps(request) + "\n")
            stream.flush()
            while True:
                line = stream.readline()
                if not line:
                    raise MonitorError(f"qmp {command}: the monitor went away")
                answer = json.loads(line)
                if "event" not in answer:
                    break
            if "error" in answer:
                raise MonitorError(f"qmp {command}: {answer['error'].get('desc', answer['error'])}")
        return answer.get("return")


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    try:
        print(json.dumps(ask(sys.argv[1], sys.argv[2], json.loads(sys.argv[3]) if len(sys.argv) == 4 else {})))
    except MonitorError as fault:
        sys.exit(str(fault))
