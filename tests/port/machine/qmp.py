#!/usr/bin/env python3
"""Sends one command to a QEMU's monitor (QMP) and prints its answer:
qmp.py SOCKET COMMAND [ARGUMENTS-AS-JSON]. Fails with the monitor's error."""
import json
import socket
import sys


def main(path, command, arguments):
    with socket.socket(socket.AF_UNIX) as link:
        link.settimeout(60)
        link.connect(path)
        stream = link.makefile("rw")
        json.loads(stream.readline())  # the greeting
        answers = []
        for request in ({"execute": "qmp_capabilities"}, {"execute": command, "arguments": arguments}):
            stream.write(json.dumps(request) + "\n")
            stream.flush()
            while True:
                answer = json.loads(stream.readline())
                if "event" not in answer:
                    break
            if "error" in answer:
                sys.exit(f"qmp {command}: {answer['error'].get('desc', answer['error'])}")
            answers.append(answer)
        print(json.dumps(answers[-1].get("return")))


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2], json.loads(sys.argv[3]) if len(sys.argv) == 4 else {})
