  STYLE 3
XSYSOP  Ann
BBSNAME @bbs@ here
TITLESTR News of @bbs@
NEWSPATH c:\bbs\news.txt
RIPEXT
USECLEAR yes
SEPARATOR ---
