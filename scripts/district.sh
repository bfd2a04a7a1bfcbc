#!/usr/bin/env bash
# make district: COPIES copies (3 by default) of velto-service on one PostgreSQL, behind haproxy,
# which ends TLS on DISTRICT_PORT (8443 by default) and checks each copy's /health. Everything
# lives in BUILD/district and goes with Ctrl-C. The first copy seeds the demo school, so the
# game can enrol and save through https://127.0.0.1:DISTRICT_PORT at once.
#   scripts/district.sh BUILD
set -euo pipefail
build=${1:-build}
copies=${COPIES:-3}
port=${DISTRICT_PORT:-8443}
service="$build/server/velto-service"
dir="$(cd "$build" && pwd)/district"
for tool in haproxy openssl initdb; do
  command -v "$tool" >/dev/null || [ -x "$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | tail -1)/$tool" ] ||
    { echo "district: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done
pgbin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

rm -rf "$dir"
mkdir -p "$dir"
pids=()
as_pg=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  "${as_pg[@]}" "$pgbin/pg_ctl" -w -D "$dir/pg" -m fast stop >/dev/null 2>&1 || true
}
trap cleanup EXIT
trap 'exit 0' INT TERM

# PostgreSQL refuses to run as root; a root shell hands the cluster to "nobody".
mkdir -p "$dir/pg"
if [ "$(id -u)" -eq 0 ]; then
  chown nobody "$dir/pg"
  chmod 711 "$dir"
  as_pg=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
pg_port=$(free_port)
"${as_pg[@]}" "$pgbin/initdb" --auth=trust --username=velto --encoding=UTF8 --no-locale \
  -D "$dir/pg" >"$dir/initdb.log" 2>&1
"${as_pg[@]}" "$pgbin/pg_ctl" -w -D "$dir/pg" -l "$dir/pg/server.log" \
  -o "-p $pg_port -c listen_addresses=127.0.0.1 -c unix_socket_directories='' -c max_connections=200" \
  start >/dev/null
"${as_pg[@]}" "$pgbin/createdb" -h 127.0.0.1 -p "$pg_port" -U velto velto
url="postgresql://velto@127.0.0.1:$pg_port/velto"
"$service" admin --database "$url" migrate >/dev/null

# haproxy reads the certificate and its key from one file.
openssl req -x509 -newkey rsa:2048 -nodes -days 30 -subj /CN=localhost \
  -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" \
  -keyout "$dir/key.pem" -out "$dir/cert.pem" >"$dir/openssl.log" 2>&1
cat "$dir/cert.pem" "$dir/key.pem" >"$dir/tls.pem"
chmod 600 "$dir/key.pem" "$dir/tls.pem"

servers=""
for i in $(seq 1 "$copies"); do
  p=$(free_port)
  extra=()
  [ "$i" -eq 1 ] && extra=(--demo)
  "$service" --listen "127.0.0.1:$p" --database "$url" "${extra[@]}" >"$dir/copy$i.log" 2>&1 &
  pids+=($!)
  servers+="  server copy$i 127.0.0.1:$p check"$'\n'
done
sed -e "s|@PORT@|$port|" -e "s|@TLS@|$dir/tls.pem|" deploy/haproxy.cfg.in >"$dir/haproxy.cfg"
printf '%s' "$servers" >>"$dir/haproxy.cfg"
haproxy -db -f "$dir/haproxy.cfg" >"$dir/haproxy.log" 2>&1 &
pids+=($!)

for _ in $(seq 1 100); do
  curl -sk "https://127.0.0.1:$port/health" 2>/dev/null | grep -q '"ok"' && break
  sleep 0.1
done
echo "district up: https://127.0.0.1:$port, $copies copies of velto-service on $url"
echo "the certificate is $dir/cert.pem; logs in $dir; the demo accounts are in $dir/copy1.log"
echo "Ctrl-C stops it all"
wait
