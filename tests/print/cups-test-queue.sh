#!/bin/sh
# A private print spooler for tests: a cupsd of our own in a folder of our own, with print queues that
# write each job to a file. Nothing outside the folder is touched.
#
#   cups-test-queue.sh start DIR [OWNER_PID]
#       sets up DIR, starts cupsd there and adds two queues whose output is a PDF file:
#       kvd-letter (Letter paper, the default queue) writing DIR/out/kvd-letter.out and
#       kvd-a4 (A4 paper) writing DIR/out/kvd-a4.out. Prints "CUPS_SERVER=DIR/cups.sock":
#       point CUPS_SERVER there to use it. With OWNER_PID the spooler stops by itself when that process ends.
#   cups-test-queue.sh stop DIR
#       stops the spooler started in DIR.
#
# Exit status 0 on success; otherwise a message on stderr and status 1 (2 when cupsd is not installed).
set -eu

die() { echo "cups-test-queue: $*" >&2; exit 1; }

PPD=/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd

start() {
    dir=$(cd "$1" && pwd) || die "no folder $1"
    owner=${2:-}
    command -v cupsd >/dev/null 2>&1 || [ -x /usr/sbin/cupsd ] || { echo "cups-test-queue: cupsd is not installed" >&2; exit 2; }
    command -v lpadmin >/dev/null 2>&1 || [ -x /usr/sbin/lpadmin ] || { echo "cups-test-queue: lpadmin is not installed" >&2; exit 2; }
    [ -r "$PPD" ] || { echo "cups-test-queue: the generic PDF printer driver $PPD is not installed" >&2; exit 2; }
    PATH=$PATH:/usr/sbin

    # Filters run as lp: the folder must be passable, the spool readable by the lp group.
    chmod 0755 "$dir"
    mkdir -p "$dir/conf/ppd" "$dir/state" "$dir/cache" "$dir/log" "$dir/out" "$dir/spool/tmp"
    chown root:lp "$dir/spool" "$dir/spool/tmp"
    chmod 0710 "$dir/spool"
    chmod 1770 "$dir/spool/tmp"

    cat >"$dir/conf/cupsd.conf" <<CONF
Listen $dir/cups.sock
LogLevel warn
Browsing No
BrowseLocalProtocols none
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
    cat >"$dir/conf/cups-files.conf" <<CONF
ServerRoot $dir/conf
StateDir $dir/state
CacheDir $dir/cache
RequestRoot $dir/spool
TempDir $dir/spool/tmp
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
FileDevice Yes
User lp
Group lp
SystemGroup root
CONF

    cupsd -f -c "$dir/conf/cupsd.conf" -s "$dir/conf/cups-files.conf" </dev/null >"$dir/log/cupsd.out" 2>&1 &
    echo $! >"$dir/cupsd.pid"
    export CUPS_SERVER="$dir/cups.sock"
    tries=0
    until [ "$(lpstat -r 2>/dev/null)" = "scheduler is running" ]; do
        tries=$((tries + 1))
        if [ $tries -gt 100 ] || ! kill -0 "$(cat "$dir/cupsd.pid")" 2>/dev/null; then
            stop "$dir"
            die "cupsd did not start: $(cat "$dir/log/cupsd.out" "$dir/log/error_log" 2>/dev/null | tail -n 3 | tr '\n' ' ')"
        fi
        sleep 0.05
    done

    for paper in letter a4; do
        case $paper in letter) size=Letter ;; a4) size=A4 ;; esac
        # lpadmin warns that drivers are deprecated; its messages go to the log.
        lpadmin -p "kvd-$paper" -E -v "file://$dir/out/kvd-$paper.out" -P "$PPD" \
            -o printer-error-policy=abort-job -o PageSize=$size 2>>"$dir/log/lpadmin.out" ||
            { stop "$dir"; die "cannot add the queue kvd-$paper: $(tail -n 1 "$dir/log/lpadmin.out")"; }
    done
    lpadmin -d kvd-letter 2>>"$dir/log/lpadmin.out" || { stop "$dir"; die "cannot make kvd-letter the default queue"; }

    if [ -n "$owner" ]; then
        # Stops the spooler when the owner ends, should it not stop it itself.
        pid=$(cat "$dir/cupsd.pid")
        (while kill -0 "$owner" 2>/dev/null && kill -0 "$pid" 2>/dev/null; do sleep 1; done
         kill "$pid" 2>/dev/null || true) </dev/null >/dev/null 2>&1 &
    fi
    echo "CUPS_SERVER=$dir/cups.sock"
}

stop() {
    dir=$1
    [ -f "$dir/cupsd.pid" ] || return 0
    pid=$(cat "$dir/cupsd.pid")
    kill "$pid" 2>/dev/null || true
    tries=0
    while kill -0 "$pid" 2>/dev/null && [ $tries -lt 100 ]; do sleep 0.05; tries=$((tries + 1)); done
    rm -f "$dir/cupsd.pid"
}

case ${1:-} in
start) [ $# -ge 2 ] || die "usage: $0 start DIR [OWNER_PID]"; start "$2" "${3:-}" ;;
stop) [ $# -eq 2 ] || die "usage: $0 stop DIR"; stop "$2" ;;
*) die "usage: $0 start DIR [OWNER_PID] | stop DIR" ;;
esac
