Hello , world .Mi ez ?Semmi !Ez( csak )egy   pelda ,nem [  igaz ]
