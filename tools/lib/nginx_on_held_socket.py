#!/usr/bin/env python3
"""Starts nginx on a listening socket that this process made, so that the
port is never free between its choice and nginx's use of it.

    nginx_on_held_socket.py <conf template> <conf> <port file> <nginx> <arguments...>

The socket is bound to 127.0.0.1 on a port the kernel picks and listens
before anything else happens: from then on no other program can bind that
port, whatever options it sets. The template's "@PORT@" becomes that port in
<conf>, the port goes into <port file>, and this process becomes nginx with
the socket open: nginx takes a listening socket it is handed in its NGINX
environment variable ("<fd>;", the way its own binary upgrade hands its
sockets on) instead of binding one, when the socket's address is the one its
configuration listens on. A master started so stays in the foreground (it
takes itself for an upgraded daemon): its process id is this process's.
"""
import os
import socket
import sys


def main():
    if len(sys.argv) < 5:
        sys.stderr.write(__doc__)
        return 2
    template, conf, port_file, nginx = sys.argv[1:5]
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    # nginx's own backlog, so that nginx listens on it as it is.
    listener.listen(511)
    port = listener.getsockname()[1]
    with open(template) as source:
        text = source.read()
    if "@PORT@" not in text:
        sys.stderr.write("nginx_on_held_socket: %s names no @PORT@\n" % template)
        return 2
    with open(conf + ".tmp", "w") as target:
        target.write(text.replace("@PORT@", str(port)))
    os.replace(conf + ".tmp", conf)
    with open(port_file + ".tmp", "w") as target:
        target.write("%d\n" % port)
    os.replace(port_file + ".tmp", port_file)
    os.set_inheritable(listener.fileno(), True)
    environment = dict(os.environ, NGINX="%d;" % listener.fileno())
    os.execve(nginx, [nginx] + sys.argv[5:], environment)


if __name__ == "__main__":
    sys.exit(main())
