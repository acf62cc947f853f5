; only a comment

   	
