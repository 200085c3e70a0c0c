# The program's Font folder is filled from Debian's Noto fonts (as `make build` fills it): each
# entry is "<installed font>|<name in the Font folder>".
set(SELA_NOTO /usr/share/fonts/truetype/noto)
set(SELA_NOTO_CJK /usr/share/fonts/opentype/noto)
set(SELA_PROGRAM_FONTS
    "${SELA_NOTO_CJK}/NotoSansCJK-Regular.ttc|Simplified_Chinese.ttf"
    "${SELA_NOTO}/NotoSans-Regular.ttf|Vantorq-Regular.otf"
    "${SELA_NOTO}/NotoSansThai-Regular.ttf|NotoSansThai-Regular.ttf"
    "${SELA_NOTO_CJK}/NotoSansCJK-Regular.ttc|NotoSansCJKtc-Regular.otf")
