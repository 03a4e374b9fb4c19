#!/usr/bin/env python3
"""Serves the browser build: the right types for .wasm and .data, the .gz copies to browsers
that accept gzip, and no caching, so a rebuilt game is what the next reload gets."""
import argparse
import http.server
import os
import socketserver

TYPES = {".wasm": "application/wasm", ".data": "application/octet-stream", ".js": "text/javascript"}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def send_head(self):
        path = self.translate_path(self.path)
        gz = path + ".gz"
        if "gzip" in self.headers.get("Accept-Encoding", "") and os.path.isfile(gz) and os.path.isfile(path):
            try:
                f = open(gz, "rb")
            except OSError:
                return super().send_head()
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
            self.end_headers()
            return f
        return super().send_head()

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        if not self.server.quiet:
            super().log_message(format, *args)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True
    quiet = False


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("folder")
    parser.add_argument("--bind", default="127.0.0.1", help="0.0.0.0 lets phones on the same network in")
    parser.add_argument("--port", type=int, default=8080, help="0 takes a free port")
    parser.add_argument("--quiet", action="store_true")
    parser.add_argument("--port-file", help="writes the port here once listening")
    args = parser.parse_args()
    os.chdir(args.folder)
    with Server((args.bind, args.port), Handler) as server:
        server.quiet = args.quiet
        port = server.server_address[1]
        if args.port_file:
            with open(args.port_file + ".tmp", "w") as f:
                f.write(str(port))
            os.replace(args.port_file + ".tmp", args.port_file)
        if not args.quiet:
            print(f"Korvane: http://{args.bind}:{port}/", flush=True)
        server.serve_forever()


if __name__ == "__main__":
    main()
