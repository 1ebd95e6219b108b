# A throwaway PostgreSQL for the tests: a cluster in a temporary folder, owned by an unprivileged user, listening on
# 127.0.0.1 only. Sourced by test.sh: kiv_pg_start sets KIV_TEST_PG, kiv_pg_stop removes everything.
KIV_PG_DIR=""
KIV_PG_USER=""
KIV_PG_BIN=""

kiv_pg_start() {
  KIV_PG_BIN="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)"
  if [[ -z "$KIV_PG_BIN" ]]; then
    echo "== PostgreSQL server not installed: database tests run on SQLite only"
    return 0
  fi
  local port=$(( 20000 + RANDOM % 20000 ))
  KIV_PG_DIR="$(mktemp -d /tmp/kivpg.XXXXXX)"
  local run=()
  if [[ "$(id -u)" == 0 ]]; then
    KIV_PG_USER=postgres
    id -u "$KIV_PG_USER" >/dev/null 2>&1 || useradd -r -M -s /usr/sbin/nologin "$KIV_PG_USER"
    chown "$KIV_PG_USER" "$KIV_PG_DIR"
    run=(runuser -u "$KIV_PG_USER" --)
  else
    KIV_PG_USER="$(id -un)"
  fi
  "${run[@]}" "$KIV_PG_BIN/initdb" -D "$KIV_PG_DIR/data" -U kiv --auth=trust -E UTF8 --locale=C.UTF-8 >/dev/null
  # Members of the role kivsenha must give a password (the tests of the program's password request); everyone else
  # is trusted.
  local hba="$KIV_PG_DIR/data/pg_hba.conf"
  { echo "host all +kivsenha 127.0.0.1/32 scram-sha-256"; cat "$hba"; } > "$hba.novo"
  "${run[@]}" cp "$hba.novo" "$hba"
  rm -f "$hba.novo"
  "${run[@]}" "$KIV_PG_BIN/pg_ctl" -D "$KIV_PG_DIR/data" -l "$KIV_PG_DIR/log" -w \
      -o "-c listen_addresses=127.0.0.1 -p $port -k $KIV_PG_DIR -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" start >/dev/null
  "${run[@]}" "$KIV_PG_BIN/createdb" -h 127.0.0.1 -p "$port" -U kiv kivtest
  "${run[@]}" "$KIV_PG_BIN/psql" -h 127.0.0.1 -p "$port" -U kiv -d kivtest -qc "CREATE ROLE kivsenha NOLOGIN" >/dev/null
  export KIV_TEST_PG="host=127.0.0.1 port=$port dbname=kivtest user=kiv"
  echo "== PostgreSQL $("$KIV_PG_BIN/postgres" --version | awk '{print $3}') on 127.0.0.1:$port (throwaway, $KIV_PG_DIR)"
}

kiv_pg_stop() {
  [[ -z "$KIV_PG_DIR" ]] && return 0
  local run=()
  [[ "$(id -u)" == 0 ]] && run=(runuser -u "$KIV_PG_USER" --)
  "${run[@]}" "$KIV_PG_BIN/pg_ctl" -D "$KIV_PG_DIR/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$KIV_PG_DIR"
  KIV_PG_DIR=""
}
