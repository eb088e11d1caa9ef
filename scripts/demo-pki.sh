# shellcheck shell=bash
# Sourced by scripts/run.sh and the demo's desktop smoke test: the certificates of the demo service.
#
# ensure_demo_pki <folder>: a certificate authority (ca.pem) that the local deployment's client
# trusts, and the demo service's certificate for 127.0.0.1 and localhost (server.pem, server.key)
# signed by it. The authority may sign names of this computer's loopback only, and its key is
# deleted once the service's certificate is signed, so nothing can issue another certificate the
# client would trust. Made once per build folder, again when the certificate nears its end.
ensure_demo_pki() {
  local dir="$1"
  if [ -f "$dir/ca.pem" ] && [ -f "$dir/server.key" ] && [ -f "$dir/server.pem" ] &&
     openssl x509 -checkend 86400 -noout -in "$dir/server.pem" >/dev/null 2>&1; then
    return 0
  fi
  mkdir -p "$dir"
  local work
  work="$(mktemp -d)"
  local ec=(-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes)
  cat >"$work/server.ext" <<'EXT'
basicConstraints=critical,CA:FALSE
keyUsage=critical,digitalSignature
extendedKeyUsage=serverAuth
subjectAltName=IP:127.0.0.1,DNS:localhost
EXT
  (
    umask 077
    openssl req -x509 "${ec[@]}" -keyout "$work/ca.key" -out "$work/ca.pem" -days 400 \
      -subj "/CN=Keph demo service on this computer" -addext "basicConstraints=critical,CA:TRUE,pathlen:0" \
      -addext "keyUsage=critical,keyCertSign,cRLSign" \
      -addext "nameConstraints=critical,permitted;IP:127.0.0.1/255.255.255.255,permitted;DNS:localhost" 2>/dev/null
    openssl req "${ec[@]}" -keyout "$work/server.key" -out "$work/server.csr" -subj "/CN=127.0.0.1" 2>/dev/null
    openssl x509 -req -in "$work/server.csr" -CA "$work/ca.pem" -CAkey "$work/ca.key" -CAcreateserial \
      -out "$work/server.pem" -days 397 -extfile "$work/server.ext" 2>/dev/null
  )
  install -m 600 "$work/server.key" "$dir/server.key"
  install -m 644 "$work/server.pem" "$dir/server.pem"
  install -m 644 "$work/ca.pem" "$dir/ca.pem"
  rm -rf "$work"
}
