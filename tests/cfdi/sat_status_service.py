"""A stamping provider's SAT status service on 127.0.0.1, for the road scripts.

usage: sat_status_service.py REPLY... -- COMMAND... [-- COMMAND...]
Answers each POST with the next REPLY (the last one is repeated; "\\n" in a reply is a line
break), then runs the commands one after the other while it serves, each with "{url}" in its
arguments replaced by the service's address. Prints what the commands printed, then one line
"request: BODY" for each request it answered; exits with the first failing command's status.
Ends by itself after two minutes.
"""
import http.server
import signal
import subprocess
import sys
import threading

signal.alarm(120)
args = sys.argv[1:]
split = args.index("--")
replies = [r.replace("\\n", "\n") for r in args[:split]]
commands = []
for word in args[split + 1:]:
    if word == "--":
        commands.append([])
    elif not commands:
        commands.append([word])
    else:
        commands[-1].append(word)
requests = []


class Handler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length") or 0)).decode()
        reply = replies[min(len(requests), len(replies) - 1)].encode()
        requests.append(body)
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
threading.Thread(target=server.serve_forever, daemon=True).start()
url = "http://127.0.0.1:%d/pac" % server.server_address[1]
status = 0
for command in commands:
    done = subprocess.run([w.replace("{url}", url) for w in command], capture_output=True, text=True,
                          timeout=100)
    sys.stdout.write(done.stdout + done.stderr)
    if done.returncode != 0:
        status = done.returncode
        break
server.shutdown()
for body in requests:
    print("request: " + body)
sys.exit(status)
