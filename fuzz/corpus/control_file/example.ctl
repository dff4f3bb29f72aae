; Bulletix control file for the Night Owl BBS.
; A line starting with ";" is a comment. Every other line is KEYWORD value,
; with the keyword in capitals in the first column.
;
; Who the report says the run is for.
SYSOP Ann Example
BBSNAME Night Owl BBS
;
; The news file, and the bulletins made from it (the extension is added).
NEWSPATH NEWS.TXT
ANSPATH NEWS
ASCPATH NEWS
ASLPATH NEWS
AVTPATH NEWS
; Which formats to make: ANSI, plain CP437 text, 7-bit text, AVATAR.
ANSEXT
ASCEXT
ASLEXT
AVTEXT
;
; Layout: 1 is tractor-feed paper, 2 to 7 a folder tab in six box sets.
STYLE 2
TITLESTR @BBS@ News
PAUSESTR Press [ENTER] to continue
; The code your BBS turns into a keypress pause, written after PAUSESTR.
PAUSECODE @PAUSE@
SEPARATOR *****
USECLEAR NO
;
; Expiry dates are day-month-year (USEUSDATE YES for month-day-year);
; with RUNMAINT YES expired items move to NEWS.OLD.
USEUSDATE NO
RUNMAINT YES
;
; PC colours: 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown,
; 7 light grey, plus 8 for bright and 128 for blink.
BOXCOLOUR 9
HEADERCOLOUR 15
TITLECOLOUR 14
MAINTEXTCOLOUR 7
PAUSEFGCOLOUR 12
LINE1BGCOLOUR 1
LINE2BGCOLOUR 0
