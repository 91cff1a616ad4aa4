#!/usr/bin/env perl
# Writes one layer of a .ldr file as the token records that quorvan's -LDR reader reads.
#
# Usage: ldr_to_quorvan.pl [-t output] [-l layer] file.ldr[.gz]
#   -t  the file to write (standard output without it); -l  the layer (default TCzechA).
# Exit status: 0 written; 1 the file has no section of the layer, or the layer's name
# does not end in M, A or T; 2 the file is missing or empty; 3 any other failure.
use strict;
use warnings;
use IO::Uncompress::Gunzip qw($GunzipError);

my %RESERVED = map { $_ => 1 } ('#####', '###EOF###', '###EOL###');

my ($output, $layer) = (undef, 'TCzechA');
while (@ARGV > 1 && ($ARGV[0] eq '-t' || $ARGV[0] eq '-l')) {
    my ($option, $value) = splice @ARGV, 0, 2;
    if ($option eq '-t') { $output = $value } else { $layer = $value }
}
fail('usage: ldr_to_quorvan.pl [-t output] [-l layer] file.ldr') unless @ARGV == 1;
my $file = $ARGV[0];

exit 2 unless -f $file && -s _;
my $text = readAll($file);
exit 2 unless $text =~ /[^ \t\n\x0B\f\r]/;

my %convertRecord = (M => \&morphologicalRecord, A => \&analyticalRecord, T => \&tectoRecord);
my $convert = $convertRecord{ $layer =~ /(.)\z/s ? $1 : '' } or exit 1;
my $sentences = sentencesOfLayer($text, $layer, $convert);
exit 1 unless defined $sentences;
writeRecords($sentences);
exit 0;

sub fail {
    print STDERR "ldr_to_quorvan.pl: @_\n";
    exit 3;
}

sub readAll {
    my ($name) = @_;
    my $content;
    if ($name =~ /\.gz\z/) {
        IO::Uncompress::Gunzip::gunzip($name => \$content, MultiStream => 1)
            or fail("$name: $GunzipError");
    } else {
        open(my $in, '<:raw', $name) or fail("$name: $!");
        local $/;
        $content = <$in>;
        close $in;
    }
    $content = '' unless defined $content;
    $content =~ s/\A\xEF\xBB\xBF//;
    return $content;
}

# The sentences of every section of the layer, in file order, each a list of output
# lines; undef when there is no such section. Runs of blank lines separate sentences,
# k blank lines leaving k - 1 empty sentences between two; blank lines at the start and
# the end of a section are ignored.
sub sentencesOfLayer {
    my ($content, $wanted, $recordOf) = @_;
    my ($found, $inSection, @sentences, $current, $started, $blanks);
    my $endSection = sub {
        push @sentences, $current if $inSection && $started;
    };
    my $number = 0;
    for my $line (split /\n/, $content) {
        ++$number;
        $line =~ s/\r\z//;
        if ($line =~ /\A#layer[ \t]+([^ \t\x0B\f]+)[ \t\x0B\f]*\z/) {
            $endSection->();
            $inSection = $1 eq $wanted;
            $found ||= $inSection;
            ($current, $started, $blanks) = ([], 0, 0);
            next;
        }
        next unless $inSection;
        if ($line !~ /[^ \t\x0B\f]/) {
            ++$blanks if $started;
            next;
        }
        if ($blanks) {
            push @sentences, $current, map { [] } 2 .. $blanks;
            ($current, $blanks) = ([], 0);
        }
        $started = 1;
        my $record = $recordOf->($line, $number);
        push @$current, $record if defined $record;
    }
    $endSection->();
    return $found ? \@sentences : undef;
}

# The fields of a line as tokens; most lines need no change.
sub tokens {
    my ($line, $number, @fields) = @_;
    return @fields if $line !~ /[ \x0B\f\r]|###/ && !grep { $_ eq '' } @fields;
    return map { token($_, $number) } @fields;
}

# One field as one token: inner white space becomes "_", and an empty field is "_".
sub token {
    my ($field, $number) = @_;
    if ($field =~ /[ \t\n\x0B\f\r]/ || $field eq '') {
        $field =~ s/\A[ \t\n\x0B\f\r]+|[ \t\n\x0B\f\r]+\z//g;
        $field =~ s/[ \t\n\x0B\f\r]+/_/g;
        $field = '_' if $field eq '';
    }
    fail("$file line $number: '$field' cannot be written as a word") if $RESERVED{$field};
    return $field;
}

# CoNLL-U: ID, FORM, LEMMA, UPOS and further columns. Comments, multiword-token ranges
# and empty nodes give no record.
sub conlluColumns {
    my ($line, $number) = @_;
    return () if substr($line, 0, 1) eq '#';
    my @columns = split /\t/, $line, 5;
    fail("$file line $number: a word line needs ID, FORM, LEMMA and UPOS columns")
        if @columns < 4;
    return () if $columns[0] =~ /\A[0-9]+[-.][0-9]+\z/;
    return tokens($line, $number, @columns[0 .. 3]);
}

sub morphologicalRecord {
    my ($id, $form, $lemma) = conlluColumns(@_);
    return defined $id ? "$form $lemma" : undef;
}

sub analyticalRecord {
    my ($id, $form, $lemma, $upos) = conlluColumns(@_);
    return defined $id ? "$form $lemma $id $upos" : undef;
}

# t_lemma, deepord, sempos, functor, parent, formeme, then one son entry per column.
sub tectoRecord {
    my ($line, $number) = @_;
    my @columns = split /\t/, $line, -1;
    fail("$file line $number: a node line needs t_lemma, deepord, sempos, functor, parent "
        . "and formeme") if @columns < 6;
    my @sons = grep { /[^ \t\n\x0B\f\r]/ } @columns[6 .. $#columns];
    my @fields = tokens($line, $number, @columns[0 .. 5], @sons);
    return join(' ', @fields, '###EOL###');
}

sub writeRecords {
    my ($list) = @_;
    my $out = \*STDOUT;
    if (defined $output) {
        open($out, '>:raw', $output) or fail("$output: $!");
    } else {
        binmode $out;
    }
    my $first = 1;
    for my $sentence (@$list) {
        print $out "#####\n" unless $first;
        $first = 0;
        print $out "$_\n" for @$sentence;
    }
    print $out "###EOF###\n";
    close $out or fail(($output // 'standard output') . ": $!");
}
