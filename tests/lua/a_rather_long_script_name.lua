bnot()
