"""The demo build's agent opens to its driver alone: a connection must begin
with the token of the agent's file, a request is short, and a refused
connection leaves the agent answering the next. The program runs as in the
end-to-end road (road_test.RoadCase: a Wine session of its own); the peer
is a plain loopback socket, as any other program on the machine could open.

    agent_door_test.py AgentDoor
"""

import os
import socket
import sys
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import road_test  # noqa: E402
from road_test import rd  # noqa: E402


class Connection:
    """A raw loopback connection to the agent."""

    def __init__(self, port):
        self.socket = socket.create_connection(("127.0.0.1", port), timeout=30)
        self.reader = self.socket.makefile("rb")

    def send(self, data):
        self.socket.sendall(data)

    def answer(self):
        """The next line, "" when the agent ended the connection."""
        return self.reader.readline().decode("utf-8", "replace").rstrip("\n")

    def close(self):
        self.reader.close()
        self.socket.close()


class AgentDoor(road_test.RoadCase):
    def test_door(self):
        self.use_catalogue([])
        road = self.start()
        port, token = rd.read_agent_file(road.agent.port_file)
        self.assertRegex(token, "^[0-9a-f]{32}$")
        # The driver's own connection, which began with the token, is
        # answered; one connection at a time, so it ends first.
        self.assertEqual("", road.agent.ask("ping"))
        road.agent.close()

        wrong = "%032x" % (int(token, 16) ^ 1)
        refused = [
            ("a request without the token", b"ping\n", "error bad token"),
            ("a wrong token", ("token %s\nping\n" % wrong).encode(), "error bad token"),
            ("the token's first half", ("token %s\nping\n" % token[:16]).encode(), "error bad token"),
            ("an over-long first line without its end", b"x" * 600, "error request too long"),
            ("an over-long request after the token", ("token %s\n" % token).encode() + b"y" * 600,
             "ok|error request too long"),
            ("an over-long line", ("token %s\n" % token).encode() + b"z" * 600 + b"\nping\n",
             "ok|error request too long"),
        ]
        for title, data, expected in refused:
            with self.subTest(title):
                door = Connection(port)
                door.send(data)
                said = [door.answer() for _ in expected.split("|")]
                self.assertEqual(expected.split("|"), said)
                self.assertEqual("", door.answer(), "the agent kept the connection")
                door.close()

                # The agent still answers its driver.
                door = Connection(port)
                door.send(("token %s\nping\n" % token).encode())
                self.assertEqual(["ok", "ok"], [door.answer(), door.answer()])
                door.send(b"bye\n")
                door.close()


if __name__ == "__main__":
    unittest.main(verbosity=2)
