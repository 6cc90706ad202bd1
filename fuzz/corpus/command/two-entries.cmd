sonate.msf
/home/user/music/
banzai.msf
/tmp/
