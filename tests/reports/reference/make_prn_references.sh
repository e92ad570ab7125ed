#!/usr/bin/env bash
# Writes the expected printer files of the small two-page report of tst_textroute, byte by byte from the
# printer models' control-code tables (not from the program). Run it from this folder after a change of
# the tables; the files are committed.
#
# The report (default pitch 10 cpi, no default style, 66 lines at 6 lines per inch):
#   page 1  line 1 col 1   expanded          "RELATÓRIO"
#           line 1 col 20  default           "Página &PAGE&"   (&PAGE& is the last page: 2)
#           line 3 col 5   bold              "Ação"
#           line 3 col 7   default           "xy"              (left of the position: BS back)
#   page 2  line 2 col 3   17 cpi + italic   "fim"
#           line 2 col 10  box-drawing       "─┼─"             (printed as "-+-")
#           line 2 col 20  control text      ESC "x1"          (raw)
set -euo pipefail
cd "$(dirname "$0")"

ESC='\033'; SO='\016'; SI='\017'; DC2='\022'; DC4='\024'; RS='\036'; FF='\014'; BS='\010'; LFCR='\n\r'

# Code page 850: Ó E0, á A0, ç 87, ã C6.
TITLE_850='RELAT\340RIO'; PAGE_850='P\240gina 2'; ACAO_850='A\207\306o'
TITLE_PLAIN='RELATORIO'; PAGE_PLAIN='Pagina 2'; ACAO_PLAIN='Acao'

# $1 file, $2 title, $3 "Página 2", $4 "Ação", then the codes:
# $5 start (spacing, length, reset, default), $6 expanded, $7 reset+default, $8 bold, $9 17cpi+italic,
# ${10} page eject, ${11} initialise
write() {
    local out=$1 title=$2 page=$3 acao=$4 start=$5 expanded=$6 back=$7 bold=$8 p17i=$9 eject=${10} init=${11}
    {
        printf "$start"
        # page 1
        printf "$expanded$title$BS$BS$BS$BS$BS$BS$BS$BS$BS$back"
        printf '%19s' ''; printf "$page"
        printf "$LFCR$LFCR"; printf '    '; printf "$bold$acao$back"
        printf "$BS$BS"'xy'
        printf "$eject"
        # page 2
        printf "$LFCR"'  '"$p17i"'fim'"$BS$BS$BS$back"
        printf '       -+-'
        printf '       '"$ESC"'x1'
        printf "$eject"
        printf "$init"
    } > "$out"
}

# Epson: ESC 2, ESC C n, reset ESC P DC2 DC4 ESC 5 ESC H ESC - 0, 10 cpi DC2 ESC P.
EPSON_RESET="${ESC}P${DC2}${DC4}${ESC}5${ESC}H${ESC}-0"
EPSON_10="${DC2}${ESC}P"
EPSON_START="${ESC}2${ESC}CB${EPSON_RESET}${EPSON_10}"
write epson.prn "$TITLE_850" "$PAGE_850" "$ACAO_850" "$EPSON_START" "${ESC}${SO}" "${EPSON_RESET}${EPSON_10}" \
      "${ESC}G" "${ESC}P${ESC}${SI}${ESC}4" "$FF" "${ESC}@"
write epson-semacento.prn "$TITLE_PLAIN" "$PAGE_PLAIN" "$ACAO_PLAIN" "$EPSON_START" "${ESC}${SO}" \
      "${EPSON_RESET}${EPSON_10}" "${ESC}G" "${ESC}P${ESC}${SI}${ESC}4" "$FF" "${ESC}@"

# Rima (always without accents): reset RS 0 ESC 5 ESC F ESC - 0, 10 cpi RS 0, bold ESC E, 17 cpi RS 4.
RIMA_RESET="${RS}0${ESC}5${ESC}F${ESC}-0"
RIMA_10="${RS}0"
write rima.prn "$TITLE_PLAIN" "$PAGE_PLAIN" "$ACAO_PLAIN" "${ESC}2${ESC}CB${RIMA_RESET}${RIMA_10}" "${ESC}${SO}" \
      "${RIMA_RESET}${RIMA_10}" "${ESC}E" "${RS}4${ESC}4" "$FF" "${ESC}@"

# HP (PCL): ESC &l6D, ESC &l66P, reset ESC (s0B ESC (s0S ESC &d@ ESC (s10H ESC (12U ESC &l0L, 10 cpi ESC (s10H,
# expanded ESC (s5H for a default of 10 cpi, bold ESC (s3B, 17 cpi ESC (s16.67H, italic ESC (s1S, eject ESC &l0H,
# initialise ESC E.
HP_RESET="${ESC}(s0B${ESC}(s0S${ESC}&d@${ESC}(s10H${ESC}(12U${ESC}&l0L"
HP_10="${ESC}(s10H"
write hp.prn "$TITLE_850" "$PAGE_850" "$ACAO_850" "${ESC}&l6D${ESC}&l66P${HP_RESET}${HP_10}" "${ESC}(s5H" \
      "${HP_RESET}${HP_10}" "${ESC}(s3B" "${ESC}(s16.67H${ESC}(s1S" "${ESC}&l0H" "${ESC}E"

# Personalizado with its default codes: 27 50 | 27 67 66 | 27 80 18 20 27 53 27 70 27 45 48 | 18 27 80;
# expanded 27 14, bold 27 69, 17 cpi 27 80 27 15, italic 27 52, eject 12, initialise 27 64.
CUSTOM_RESET="${ESC}P${DC2}${DC4}${ESC}5${ESC}F${ESC}-0"
write personalizado.prn "$TITLE_850" "$PAGE_850" "$ACAO_850" "${ESC}2${ESC}CB${CUSTOM_RESET}${DC2}${ESC}P" \
      "${ESC}${SO}" "${CUSTOM_RESET}${DC2}${ESC}P" "${ESC}E" "${ESC}P${ESC}${SI}${ESC}4" "$FF" "${ESC}@"

# Bobina: plain lines ended by LF, no codes; "xy" overwrites "ão"; the control text is not printed; the
# last page's trailing blank lines dropped; five line feeds to tear the paper.
{
    printf "$TITLE_850"; printf '%10s' ''; printf "$PAGE_850"'\n'
    printf '\n'
    printf '    A\207xy\n'
    printf '\n'
    printf '  fim    -+-\n'
    printf '\n\n\n\n\n'
} > bobina.prn
